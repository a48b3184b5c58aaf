// bimo --book DIR in a real window on a virtual display: the book a parent
// kept before is read and shown in DIR/book.html, and a character the child
// traces with the mouse joins it as a page of its own.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "VirtualDisplay.h"
#include "hosts/headless/GameLaunch.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/shared/SceneQuery.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::waitFor;

// The window has the design size, so design units are window pixels (y down).
constexpr int kWidth = 1136;
constexpr int kHeight = 640;

// The whole file as text. A file that is not there yet gives an empty string, so the waits below
// can poll before the game has written anything.
std::string read(const fs::path& path) {
    std::ifstream in(path);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// A design point as the "x y" arguments xdotool takes. Design y runs up and window y down, so the
// point (468, 370) becomes "468 270".
std::string at(engine::Vec2 design) {
    return std::to_string(std::lround(design.x)) + " " +
           std::to_string(std::lround(kHeight - design.y));
}

// Where the buttons of the way to the tracing sheet are, and what each step
// shows, as the headless host shows the same profile.
struct Buttons {
    // Button centres in design units, and a frame of each screen on the way. The test holds the
    // window against these frames before it clicks.
    engine::Vec2 write, tracing, start, finish;
    engine::Image mainMenu, chapterMenu, sheet, writing;
};

// Mean difference per channel below which the window shows a frame (the
// koi and the clock move on their own).
constexpr double kSameScreen = 12;

// Walks the route once on the headless host. Each frame is taken before the tap that leaves its
// screen, and 30 frames after a tap let the next screen settle. A failed launch or a picture not
// found leaves a default point, which the caller's check on `finish` catches.
Buttons findButtons() {
    hosts::headless::HeadlessHost host(engine::DeviceProfile::iPhone, {kWidth, kHeight});
    Buttons buttons;
    if (!hosts::headless::launchGame(host, BIMO_RESOURCE_DIR)) return buttons;
    host.step(5);
    buttons.mainMenu = host.framebuffer();
    const auto centre = [&](const char* picture) {
        const engine::Node* node = host.findByPicture(picture);
        return node ? hosts::screenCentre(node) : engine::Vec2{};
    };
    buttons.write = centre("comFiles/xieziUp.png");
    host.tap(buttons.write);
    host.step(30);
    buttons.chapterMenu = host.framebuffer();
    buttons.tracing = centre("comFiles/xsUp.png");
    host.tap(buttons.tracing);
    host.step(30);
    buttons.sheet = host.framebuffer();
    // Both buttons are looked up on the sheet before writing starts, so the test need not search
    // for the finish button later.
    buttons.start = centre("MainGame/start_up.png");
    buttons.finish = centre("MainGame/finish_btn_1.png");
    host.tap(buttons.start);
    host.step(30);
    buttons.writing = host.framebuffer();
    return buttons;
}

TEST(DesktopBook, KeepsTheBookInItsFolderAndAddsATracedCharacter) {
    if (!desktoptest::onPath("Xvfb") || !desktoptest::onPath("xdotool")) {
        GTEST_SKIP() << "Xvfb and xdotool are not installed (scripts/deps.sh installs them)";
    }
    const Buttons buttons = findButtons();
    ASSERT_GT(buttons.finish.x, 0) << "the headless game did not reach the tracing sheet";

    // The process id keeps runs side by side out of each other's folder, and anything left under
    // the same name is removed first.
    const fs::path out = fs::temp_directory_path() / ("bimo_book_" + std::to_string(::getpid()));
    fs::remove_all(out);
    const fs::path book = out / "book";
    fs::create_directories(book);
    // Kept as a string because it is compared three times: in the book page at the start, there
    // again after the new page, and in its own file at the end.
    const std::string earlier =
        R"({"bimoBook":1,"kind":"score","practice":"tracing","at":"2026-12-24T18:00:00",)"
        R"("result":"stars","stars":4})";
    // The unnamed stream closes at the end of this statement, so the page is complete on disk
    // before the game starts.
    std::ofstream(book / "2026-12-24T18-00-00-tracing-result.json") << earlier;

    // Larger than the 1136 x 640 window, so the whole window fits on the display.
    desktoptest::VirtualDisplay display(1400, 800, (out / "xvfb.log").string());
    ASSERT_FALSE(display.name().empty());
    const std::string log = (out / "bimo.log").string();
    // The dummy audio driver and the software renderer let SDL run without a sound device or
    // graphics hardware.
    desktoptest::Child game(
        {BIMO_DESKTOP_PROGRAM, "--profile", "iphone", "--resources", BIMO_RESOURCE_DIR, "--window",
         std::to_string(kWidth) + "x" + std::to_string(kHeight), "--book", book.string()},
        {{"DISPLAY", display.name()},
         {"SDL_AUDIODRIVER", "dummy"},
         {"SDL_RENDER_DRIVER", "software"},
         {"SDL_FRAMEBUFFER_ACCELERATION", "0"}},
        log);
    ASSERT_TRUE(game.running());
    // The one page counted is the earlier score, so this line in the log also shows that the
    // folder has been read.
    ASSERT_TRUE(waitFor(60, [&] { return read(log).find("1 pages so far") != std::string::npos; }))
        << read(log);
    EXPECT_NE(read(book / "book.html").find(earlier), std::string::npos)
        << "the page kept before is in the book page from the start";

    std::string id;
    // The window may appear later than the log line. A search that fails or finds nothing gives an
    // empty id and is tried again.
    ASSERT_TRUE(waitFor(60, [&] {
        id =
            desktoptest::runOn(display.name(), "xdotool search --name 'Bimo' 2>/dev/null | head -1")
                .value_or("");
        return !id.empty();
    }));
    const auto mouse = [&](const std::string& what) {
        return desktoptest::runOn(display.name(), "xdotool " + what).has_value();
    };
    const std::string shot = (out / "shot.png").string();
    // Each click once the window shows what it is meant for: a loaded
    // machine may take its time.
    const auto clickOn = [&](const engine::Image& shown, engine::Vec2 design) {
        // The screens are told apart by their pictures, so a click never lands on the screen
        // before. A failed ASSERT leaves only this lambda, and the test goes on to its next step.
        ASSERT_TRUE(waitFor(60,
                            [&] {
                                return desktoptest::framedDifference(
                                           desktoptest::screenshot(display.name(), id, shot),
                                           shown) < kSameScreen;
                            }))
            << "the window does not show what the headless game does\n"
            << read(log);
        ASSERT_TRUE(mouse("mousemove --window " + id + " " + at(design) + " click 1"));
    };
    clickOn(buttons.mainMenu, buttons.write);
    clickOn(buttons.chapterMenu, buttons.tracing);
    clickOn(buttons.sheet, buttons.start);
    ASSERT_TRUE(waitFor(60,
                        [&] {
                            return desktoptest::framedDifference(
                                       desktoptest::screenshot(display.name(), id, shot),
                                       buttons.writing) < kSameScreen;
                        }))
        << "the sheet did not start\n"
        << read(log);
    // A matching picture alone does not say that the sheet already takes touches, so the stroke
    // waits a second more.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    // The stroke runs from (468, 370) to (668, 290) in design units, in 20 steps of 10 to the
    // right and 4 down. It need not meet any checkpoints, since the test looks for a page and not
    // for a grade.
    const engine::Vec2 from{kWidth / 2.0f - 100, kHeight / 2.0f + 50};
    ASSERT_TRUE(mouse("mousemove --window " + id + " " + at(from) + " mousedown 1"));
    for (int k = 1; k <= 20; ++k) {
        ASSERT_TRUE(mouse("mousemove --window " + id + " " +
                          at(from + engine::Vec2{10.0f * k, -4.0f * k})));
        // Spreads the moves over at least 0.6 seconds, so they reach the game over many frames and
        // not as one jump.
        std::this_thread::sleep_for(std::chrono::milliseconds(30));
    }
    ASSERT_TRUE(mouse("mouseup 1"));
    // The button is released before the pointer moves, so the way to the finish button is not part
    // of the stroke.
    ASSERT_TRUE(mouse("mousemove --window " + id + " " + at(buttons.finish) + " click 1"));

    fs::path kept;
    // EXPECT and not ASSERT, so that the game is still stopped and the earlier page still checked
    // when no new page comes.
    EXPECT_TRUE(waitFor(30,
                        [&] {
                            for (const fs::directory_entry& file : fs::directory_iterator(book)) {
                                // The folder is listed afresh on each try. The name ends with the
                                // practice and the character's number; the earlier page ends in
                                // "-tracing-result.json" and cannot match.
                                if (file.path().filename().string().find("-tracing-1.json") !=
                                    std::string::npos) {
                                    kept = file.path();
                                }
                            }
                            return !kept.empty();
                        }))
        << "no page for the traced character\n"
        << read(log);
    if (!kept.empty()) {
        const std::string page = read(kept);
        EXPECT_NE(page.find(R"("practice":"tracing")"), std::string::npos) << page.substr(0, 200);
        EXPECT_NE(page.find(R"("strokes":[[[)"), std::string::npos) << "the stroke is kept";
        // The book page must hold the text of the page's file unchanged, beside the earlier one.
        EXPECT_NE(read(book / "book.html").find(page), std::string::npos);
        EXPECT_NE(read(book / "book.html").find(earlier), std::string::npos);
    }
    const auto status = game.stop(SIGTERM, 30);
    EXPECT_TRUE(status.has_value());
    EXPECT_EQ(read(book / "2026-12-24T18-00-00-tracing-result.json"), earlier)
        << "the page kept before is left as it was";
    // After a failure the folder stays, with the game's log, the display's log and the last
    // screenshot to look at.
    if (!HasFailure()) fs::remove_all(out);
}

}  // namespace
