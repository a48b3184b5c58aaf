// The real program in a real (virtual) X window: it starts on the main
// menu, a click on the writing button opens the chapter menu, hiding and
// showing the window sends the game to the background and back, a resized
// window still maps clicks to the right button, and a quit request ends it
// cleanly. What the window shows is compared with what the
// headless host renders for the same state, scaled with the cover fit.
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
#include "hosts/headless/SceneQuery.h"

namespace {

namespace fs = std::filesystem;
using desktoptest::Child;
using desktoptest::coverDifference;
using desktoptest::runOn;
using desktoptest::screenshot;
using desktoptest::VirtualDisplay;

// Both narrower than the design, so the cover fit cuts the sides.
constexpr int kWindowWidth = 800;
constexpr int kWindowHeight = 600;
constexpr int kResizedWidth = 1024;
constexpr int kResizedHeight = 768;
constexpr engine::Size kDesignSize{1136, 640};
// Mean difference per channel below which a window shows a frame: what
// differs between the two is the koi, which swim on their own clocks.
constexpr double kSameScreen = 12;

struct Reference {
    engine::Image mainMenu, chapterMenu, tracing;
    // Design units.
    engine::Vec2 writeButton, tracingButton;
};

// The two screens as the headless host draws them on the same profile.
Reference renderReference() {
    Reference reference;
    engine::headless::HeadlessHost host(
        engine::DeviceProfile::iPhone, engine::headless::surfaceFor(engine::DeviceProfile::iPhone));
    if (!engine::headless::launchGame(host, BIMO_RESOURCE_DIR)) return reference;
    host.step(5);
    const engine::Node* button = host.findByPicture("comFiles/xieziUp.png");
    if (!button) return reference;
    reference.writeButton = engine::headless::screenCentre(button);
    reference.mainMenu = host.framebuffer();
    host.tap(reference.writeButton);
    host.step(30);
    reference.chapterMenu = host.framebuffer();
    const engine::Node* tracing = host.findByPicture("comFiles/xsUp.png");
    if (!tracing) return reference;
    reference.tracingButton = engine::headless::screenCentre(tracing);
    host.tap(reference.tracingButton);
    host.step(30);
    reference.tracing = host.framebuffer();
    return reference;
}

// The xdotool arguments that put the pointer on a design point of a window
// of width x height: the cover fit, forwards.
std::string windowPoint(engine::Vec2 design, int width, int height) {
    const float scale = std::max(width / kDesignSize.width, height / kDesignSize.height);
    const float left = (width - kDesignSize.width * scale) / 2;
    const float top = (height - kDesignSize.height * scale) / 2;
    return std::to_string(std::lround(left + design.x * scale)) + " " +
           std::to_string(std::lround(top + (kDesignSize.height - design.y) * scale));
}

bool waitFor(double seconds, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    return condition();
}

std::string readFile(const fs::path& path) {
    std::ifstream file(path);
    std::ostringstream text;
    text << file.rdbuf();
    return text.str();
}

struct Renderer {
    const char* driver;
    // Mesa's GL drivers keep allocations past exit that the leak checker of
    // a sanitized build reports; SDL's own software renderer has none.
    bool checkLeaks;
};

void PrintTo(const Renderer& renderer, std::ostream* out) { *out << renderer.driver; }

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
               ("bimo_desktop_" + std::to_string(::getpid()) + "_" + GetParam().driver);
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

    VirtualDisplay display(1600, 1200, (out_ / "xvfb.log").string());
    ASSERT_FALSE(display.name().empty()) << readFile(out_ / "xvfb.log");
    std::map<std::string, std::string> env{{"DISPLAY", display.name()},
                                           {"SDL_AUDIODRIVER", "dummy"},
                                           {"SDL_RENDER_DRIVER", GetParam().driver}};
    if (!GetParam().checkLeaks) env["ASAN_OPTIONS"] = "detect_leaks=0";
    if (GetParam().checkLeaks) env["SDL_FRAMEBUFFER_ACCELERATION"] = "0";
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
               coverDifference(seen, frame) < kSameScreen;
    };
    const auto click = [&](engine::Vec2 design) {
        return runOn(display.name(), "xdotool mousemove --window " + id + " " +
                                         windowPoint(design, width, height) + " click 1")
            .has_value();
    };
    ASSERT_TRUE(waitFor(60, [&] { return shows(reference.mainMenu); }))
        << "not the main menu: difference " << coverDifference(seen, reference.mainMenu) << "\n"
        << programLog();

    ASSERT_TRUE(click(reference.writeButton));
    ASSERT_TRUE(waitFor(30, [&] { return shows(reference.chapterMenu); }))
        << "no chapter menu after the click: difference "
        << coverDifference(seen, reference.chapterMenu) << "\n"
        << programLog();

    ASSERT_TRUE(runOn(display.name(), "xdotool windowunmap " + id));
    EXPECT_TRUE(waitFor(30, [&] {
        return programLog().find("the game goes to the background") != std::string::npos;
    })) << programLog();
    ASSERT_TRUE(runOn(display.name(), "xdotool windowmap " + id));
    EXPECT_TRUE(waitFor(30, [&] {
        return programLog().find("the game comes back to the foreground") != std::string::npos;
    })) << programLog();

    width = kResizedWidth;
    height = kResizedHeight;
    ASSERT_TRUE(runOn(display.name(), "xdotool windowsize " + id + " " + std::to_string(width) +
                                          " " + std::to_string(height)));
    ASSERT_TRUE(waitFor(30, [&] { return shows(reference.chapterMenu); }))
        << "the chapter menu is not shown in the resized window: " << seen.width << "x"
        << seen.height << ", difference " << coverDifference(seen, reference.chapterMenu) << "\n"
        << programLog();
    ASSERT_TRUE(click(reference.tracingButton));
    EXPECT_TRUE(waitFor(30, [&] { return shows(reference.tracing); }))
        << "no tracing sheet after the click: difference "
        << coverDifference(seen, reference.tracing) << "\n"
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

INSTANTIATE_TEST_SUITE_P(Renderers, DesktopWindowOnXvfb,
                         ::testing::Values(Renderer{"software", true}, Renderer{"opengl", false}),
                         [](const auto& param) { return std::string(param.param.driver); });

}  // namespace
