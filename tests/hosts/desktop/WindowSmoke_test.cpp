// The real program in a real (virtual) X window: it starts on the main menu,
// a click on the writing button opens the chapter menu, hiding and showing
// the window sends the game to the background and back (the screen shown
// again as it was), a resized window still maps clicks to the right button,
// and a quit request ends it cleanly. In a tall and in a wide window every
// button lies whole inside the window and a click at its centre reaches it,
// while a click beside the game does nothing. What the window shows is
// compared with what the headless host renders for the same state, scaled
// into the part of the window the game is drawn into.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <thread>

#include "VirtualDisplay.h"
#include "engine/runtime/Director.h"
#include "hosts/headless/GameLaunch.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/shared/Framing.h"
#include "hosts/shared/SceneQuery.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::Child;
using desktoptest::coverDifference;
using desktoptest::framedDifference;
using desktoptest::runOn;
using desktoptest::screenshot;
using desktoptest::VirtualDisplay;
using desktoptest::waitFor;

// Both narrower than the design, so the game is framed above and below.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kResizedWidth = 1024;
constexpr int kResizedHeight = 768;
// A window on its side and a very wide one, where the cover fit would cut
// buttons off.
constexpr int kTallWidth = 600;
constexpr int kTallHeight = 800;
constexpr int kWideWidth = 2000;
constexpr int kWideHeight = 600;
constexpr engine::Size kDesignSize{1136, 640};
// Mean difference per channel below which a window shows a frame: what
// differs between the two is the koi, which swim on their own clocks.
constexpr double kSameScreen = 12;

struct Reference {
    engine::Image mainMenu, chapterMenu, tracing;
    // Design units.
    engine::Vec2 writeButton, tracingButton, cancelButton;
    // What takes a touch on each screen (full-screen layers left out).
    std::vector<engine::Rect> mainMenuControls, chapterMenuControls, tracingControls;
};

std::vector<engine::Rect> controls(engine::Node* root) {
    std::vector<engine::Rect> found;
    const engine::Size design = engine::Director::instance().getWinSize();
    std::function<void(engine::Node*)> walk = [&](engine::Node* node) {
        const engine::Rect rect = hosts::screenRect(node);
        if (hosts::takesTouches(node) && hosts::isShown(node) &&
            rect.size.width * rect.size.height < design.width * design.height / 2)
            found.push_back(rect);
        for (engine::Node* child : node->getChildren()) walk(child);
    };
    walk(root);
    return found;
}

// The two screens as the headless host draws them on the same profile.
Reference renderReference() {
    Reference reference;
    hosts::headless::HeadlessHost host(engine::DeviceProfile::iPhone,
                                       hosts::headless::surfaceFor(engine::DeviceProfile::iPhone));
    if (!hosts::headless::launchGame(host, BIMO_RESOURCE_DIR)) return reference;
    host.step(5);
    const engine::Node* button = host.findByPicture("comFiles/xieziUp.png");
    if (!button) return reference;
    reference.writeButton = hosts::screenCentre(button);
    reference.mainMenu = host.framebuffer();
    reference.mainMenuControls = controls(host.root());
    host.tap(reference.writeButton);
    host.step(30);
    reference.chapterMenu = host.framebuffer();
    reference.chapterMenuControls = controls(host.root());
    const engine::Node* cancel = host.findByPicture("comFiles/cancleUp.png");
    const engine::Node* tracing = host.findByPicture("comFiles/xsUp.png");
    if (!tracing || !cancel) return reference;
    reference.cancelButton = hosts::screenCentre(cancel);
    reference.tracingButton = hosts::screenCentre(tracing);
    host.tap(reference.tracingButton);
    host.step(30);
    reference.tracing = host.framebuffer();
    reference.tracingControls = controls(host.root());
    return reference;
}

// A design point in a window of width x height: onto the surface the
// window frames, then the cover fit forwards.
engine::Vec2 inWindow(engine::Vec2 design, int width, int height) {
    const hosts::PixelRect surface =
        hosts::frameGame(kDesignSize, {static_cast<float>(width), static_cast<float>(height)})
            .surface;
    const float scale =
        std::max(surface.width / kDesignSize.width, surface.height / kDesignSize.height);
    const float left = surface.x + (surface.width - kDesignSize.width * scale) / 2;
    const float top = surface.y + (surface.height - kDesignSize.height * scale) / 2;
    return {left + design.x * scale, top + (kDesignSize.height - design.y) * scale};
}

// The xdotool arguments that put the pointer there.
std::string windowPoint(engine::Vec2 design, int width, int height) {
    const engine::Vec2 at = inWindow(design, width, height);
    return std::to_string(std::lround(at.x)) + " " + std::to_string(std::lround(at.y));
}

// Every control's rectangle lies whole inside the window.
void expectWholeInWindow(const std::vector<engine::Rect>& rects, int width, int height,
                         const char* screen) {
    EXPECT_FALSE(rects.empty()) << screen;
    for (const engine::Rect& rect : rects) {
        const engine::Vec2 topLeft = inWindow({rect.minX(), rect.maxY()}, width, height);
        const engine::Vec2 bottomRight = inWindow({rect.maxX(), rect.minY()}, width, height);
        EXPECT_TRUE(topLeft.x >= 0 && topLeft.y >= 0 && bottomRight.x <= width &&
                    bottomRight.y <= height)
            << screen << ": a control at " << rect.minX() << ", " << rect.minY() << " ("
            << rect.size.width << " x " << rect.size.height << ") reaches " << topLeft.x << ", "
            << topLeft.y << " - " << bottomRight.x << ", " << bottomRight.y << " in " << width
            << " x " << height;
    }
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Renderer {
    const char* name;
    // SDL_RENDER_DRIVER: "" leaves the choice to the program, which on Xvfb
    // (no GPU) draws onto the window's pixels without any GL.
    const char* driver;
    // Mesa's GL drivers keep allocations past exit that the leak checker of
    // a sanitized build reports; SDL's own software renderer has none.
    bool checkLeaks;
    // Whether the server offers shared memory (MIT-SHM), through which the
    // window's pixels are handed over without SDL; without it SDL's window
    // surface takes them.
    bool sharedMemory;
    // What the program's log says draws the frames.
    const char* drawnBy;
};

void PrintTo(const Renderer& renderer, std::ostream* out) { *out << renderer.name; }

class DesktopWindowOnXvfb : public ::testing::TestWithParam<Renderer> {
protected:
    void SetUp() override {
        if (!desktoptest::onPath("Xvfb")) {
            GTEST_SKIP() << "Xvfb is not installed (scripts/deps.sh installs it): the desktop "
                            "window cannot be tested here";
        }
        for (const char* tool : {"xdotool", "xwd", "convert"}) {
            ASSERT_TRUE(desktoptest::onPath(tool))
                << tool << " is missing; scripts/deps.sh installs it";
        }
        ASSERT_TRUE(fs::is_directory(BIMO_RESOURCE_DIR)) << "no resources: make resources";
        out_ = fs::temp_directory_path() /
               ("bimo_desktop_" + std::to_string(::getpid()) + "_" + GetParam().name);
        fs::create_directories(out_);
    }
    void TearDown() override {
        if (!HasFailure() && !out_.empty()) fs::remove_all(out_);
    }
    std::string programLog() const { return readFile(out_ / "bimo.log"); }

    fs::path out_;
};

TEST_P(DesktopWindowOnXvfb, MainMenuThenChapterMenuThenBackgroundAndQuit) {
    const Reference reference = renderReference();
    ASSERT_FALSE(reference.mainMenu.empty());
    ASSERT_FALSE(reference.chapterMenu.empty());
    ASSERT_FALSE(reference.tracing.empty());
    // The two screens differ enough for the comparison to tell them apart.
    ASSERT_GT(desktoptest::coverDifference(reference.chapterMenu, reference.mainMenu),
              2 * kSameScreen);

    VirtualDisplay display(2400, 1200, (out_ / "xvfb.log").string(),
                           GetParam().sharedMemory
                               ? std::vector<std::string>{}
                               : std::vector<std::string>{"-extension", "MIT-SHM"});
    ASSERT_FALSE(display.name().empty()) << readFile(out_ / "xvfb.log");
    std::map<std::string, std::string> env{{"DISPLAY", display.name()},
                                           {"SDL_AUDIODRIVER", "dummy"},
                                           {"SDL_RENDER_DRIVER", GetParam().driver}};
    if (!GetParam().checkLeaks) env["ASAN_OPTIONS"] = "detect_leaks=0";
    const std::string window = std::to_string(kWindowWidth) + "x" + std::to_string(kWindowHeight);
    Child game({BIMO_DESKTOP_PROGRAM, "--profile", "iphone", "--resources", BIMO_RESOURCE_DIR,
                "--window", window},
               env, (out_ / "bimo.log").string());
    ASSERT_TRUE(game.running());

    std::string id;
    ASSERT_TRUE(waitFor(60, [&] {
        id = runOn(display.name(), "xdotool search --name 'Bimo' 2>/dev/null | head -1")
                 .value_or("");
        return !id.empty();
    })) << programLog();
    ASSERT_EQ(runOn(display.name(), "xdotool getwindowname " + id).value_or(""), "笔墨 Bimo");

    const std::string shot = (out_ / "shot.png").string();
    engine::Image seen;
    int width = kWindowWidth, height = kWindowHeight;
    const auto shows = [&](const engine::Image& frame) {
        seen = screenshot(display.name(), id, shot);
        return seen.width == width && seen.height == height &&
               framedDifference(seen, frame) < kSameScreen;
    };
    const auto click = [&](engine::Vec2 design) {
        return runOn(display.name(), "xdotool mousemove --window " + id + " " +
                                         windowPoint(design, width, height) + " click 1")
            .has_value();
    };
    ASSERT_TRUE(waitFor(60, [&] { return shows(reference.mainMenu); }))
        << "not the main menu: difference " << framedDifference(seen, reference.mainMenu) << "\n"
        << programLog();
    EXPECT_NE(programLog().find(std::string("drawn by ") + GetParam().drawnBy), std::string::npos)
        << programLog();

    ASSERT_TRUE(click(reference.writeButton));
    ASSERT_TRUE(waitFor(30, [&] { return shows(reference.chapterMenu); }))
        << "no chapter menu after the click: difference "
        << framedDifference(seen, reference.chapterMenu) << "\n"
        << programLog();

    ASSERT_TRUE(runOn(display.name(), "xdotool windowunmap " + id));
    EXPECT_TRUE(waitFor(30, [&] {
        return programLog().find("the game goes to the background") != std::string::npos;
    })) << programLog();
    ASSERT_TRUE(runOn(display.name(), "xdotool windowmap " + id));
    EXPECT_TRUE(waitFor(30, [&] {
        return programLog().find("the game comes back to the foreground") != std::string::npos;
    })) << programLog();
    // The server kept nothing of the unmapped window: it shows again only
    // what the program sends it again.
    EXPECT_TRUE(waitFor(30, [&] { return shows(reference.chapterMenu); }))
        << "the chapter menu did not come back with the window: difference "
        << framedDifference(seen, reference.chapterMenu) << "\n"
        << programLog();

    const auto resize = [&](int w, int h) {
        width = w;
        height = h;
        // From the display's corner, so that no part of it lies off the display.
        return runOn(display.name(), "xdotool windowmove " + id + " 0 0 windowsize " + id + " " +
                                         std::to_string(width) + " " + std::to_string(height))
            .has_value();
    };
    // A tall window: the dialog's close button is whole and closes it, and
    // a click on the backdrop above the game reaches nothing.
    ASSERT_TRUE(resize(kTallWidth, kTallHeight));
    ASSERT_TRUE(waitFor(30, [&] { return shows(reference.chapterMenu); }))
        << "the chapter menu is not shown in the tall window: " << seen.width << "x" << seen.height
        << ", difference " << framedDifference(seen, reference.chapterMenu) << "\n"
        << programLog();
    expectWholeInWindow(reference.chapterMenuControls, width, height, "chapter menu");
    ASSERT_TRUE(click(reference.cancelButton));
    ASSERT_TRUE(waitFor(30, [&] { return shows(reference.mainMenu); }))
        << "the close button did not close the chapter menu: difference "
        << framedDifference(seen, reference.mainMenu) << "\n"
        << programLog();
    expectWholeInWindow(reference.mainMenuControls, width, height, "main menu");
    const engine::Vec2 aboveWrite = inWindow(reference.writeButton, width, height);
    ASSERT_TRUE(runOn(display.name(), "xdotool mousemove --window " + id + " " +
                                          std::to_string(std::lround(aboveWrite.x)) +
                                          " 20 click 1"));
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_TRUE(shows(reference.mainMenu)) << "a click on the backdrop reached the game";
    ASSERT_TRUE(click(reference.writeButton));
    ASSERT_TRUE(waitFor(30, [&] { return shows(reference.chapterMenu); }))
        << "no chapter menu after the click in the tall window\n"
        << programLog();

    ASSERT_TRUE(resize(kResizedWidth, kResizedHeight));
    ASSERT_TRUE(waitFor(30, [&] { return shows(reference.chapterMenu); }))
        << "the chapter menu is not shown in the resized window: " << seen.width << "x"
        << seen.height << ", difference " << framedDifference(seen, reference.chapterMenu) << "\n"
        << programLog();
    ASSERT_TRUE(click(reference.tracingButton));
    EXPECT_TRUE(waitFor(30, [&] { return shows(reference.tracing); }))
        << "no tracing sheet after the click: difference "
        << framedDifference(seen, reference.tracing) << "\n"
        << programLog();

    // A wide window: the sheet's buttons are whole, and its start button
    // takes the overlay away.
    ASSERT_TRUE(resize(kWideWidth, kWideHeight));
    ASSERT_TRUE(waitFor(30, [&] { return shows(reference.tracing); }))
        << "the tracing sheet is not shown in the wide window: " << seen.width << "x" << seen.height
        << ", difference " << framedDifference(seen, reference.tracing) << "\n"
        << programLog();
    for (const auto* screen :
         {&reference.mainMenuControls, &reference.chapterMenuControls, &reference.tracingControls})
        expectWholeInWindow(*screen, width, height, "a screen in the wide window");
    ASSERT_TRUE(click({kDesignSize.width / 2, kDesignSize.height / 2}));
    EXPECT_TRUE(waitFor(30,
                        [&] {
                            seen = screenshot(display.name(), id, shot);
                            return framedDifference(seen, reference.tracing) > 2 * kSameScreen;
                        }))
        << "the start button did not answer in the wide window\n"
        << programLog();

    // SDL turns the request into the same quit event as closing the window.
    const std::optional<int> status = game.stop(SIGTERM, 30);
    ASSERT_TRUE(status.has_value()) << "did not quit\n" << programLog();
    EXPECT_TRUE(WIFEXITED(*status) && WEXITSTATUS(*status) == 0) << "status " << *status << "\n"
                                                                 << programLog();
    EXPECT_EQ(programLog().find("LeakSanitizer"), std::string::npos) << programLog();
    // Every sound the screens played decoded through the mixer.
    EXPECT_EQ(programLog().find("AUDIO: "), std::string::npos) << programLog();
}

// What scripts/play.sh asks before it hands over to the game.
TEST(DesktopProgram, ChecksWhetherAWindowCanShowWithoutOpeningOne) {
    const fs::path out =
        fs::temp_directory_path() / ("bimo_check_" + std::to_string(::getpid()) + ".log");
    const auto check = [&](const std::map<std::string, std::string>& env) {
        Child probe({BIMO_DESKTOP_PROGRAM, "--check-display"}, env, out.string());
        return probe.wait(30);
    };
    // Nothing answers: no X server there, no Wayland socket where one is looked for.
    const fs::path emptyRuntime =
        fs::temp_directory_path() / ("bimo_no_runtime_" + std::to_string(::getpid()));
    fs::create_directories(emptyRuntime);
    const std::optional<int> none = check({{"DISPLAY", ":4711"},
                                           {"WAYLAND_DISPLAY", "bimo-none"},
                                           {"XDG_RUNTIME_DIR", emptyRuntime.string()}});
    fs::remove_all(emptyRuntime);
    ASSERT_TRUE(none.has_value());
    EXPECT_TRUE(WIFEXITED(*none) && WEXITSTATUS(*none) == 3) << readFile(out);
    EXPECT_NE(readFile(out).find("bimo: no display to open a window on"), std::string::npos)
        << readFile(out);

    if (!desktoptest::onPath("Xvfb")) GTEST_SKIP() << "Xvfb is not installed: no display to find";
    VirtualDisplay display(640, 480, out.string());
    ASSERT_FALSE(display.name().empty()) << readFile(out);
    const std::optional<int> found = check({{"DISPLAY", display.name()}});
    ASSERT_TRUE(found.has_value());
    EXPECT_TRUE(WIFEXITED(*found) && WEXITSTATUS(*found) == 0) << readFile(out);
    // It opened no window.
    EXPECT_EQ(runOn(display.name(), "xdotool search --name Bimo").value_or(""), "");
    fs::remove(out);
}

INSTANTIATE_TEST_SUITE_P(
    Renderers, DesktopWindowOnXvfb,
    ::testing::Values(Renderer{"chosen", "", true, true,
                               "the processor onto an image shared with the X server"},
                      Renderer{"software", "software", true, true,
                               "the processor onto an image shared with the X server"},
                      Renderer{"software_without_shared_memory", "software", true, false,
                               "the processor onto SDL's window surface"},
                      Renderer{"opengl", "opengl", false, true, "opengl"}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
