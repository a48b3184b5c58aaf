// Start-up as a phone's host activity drives it: the native entries, the
// first screen and design size by profile, the iPad picture folder, a
// recreated surface, and going to the background and back.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "app/NativeEntries.h"
#include "engine/audio/AudioEngine.h"
#include "engine/io/FileUtils.h"
#include "engine/platform/Application.h"
#include "engine/render/ImageCodec.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "hosts/headless/GameLaunch.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

using engine::DeviceProfile;
using engine::Director;
using hosts::headless::HeadlessHost;
using hosts::headless::launchGame;
using hosts::headless::surfaceFor;

// One row of the start-up table. The width and height are the expected design size, which can
// differ from the surface the host is given.
struct ProfileCase {
    DeviceProfile profile;
    const char* firstScreen;
    float width, height;
};

// Each row becomes a separate test with a host of its own, so a failing profile does not stop the
// others.
class Launch : public ::testing::TestWithParam<ProfileCase> {};

TEST_P(Launch, ShowsTheFirstScreenOfItsProfileAtItsDesignSize) {
    const ProfileCase& c = GetParam();
    HeadlessHost host(c.profile, surfaceFor(c.profile));
    // A failed launch ends the test here, because the checks below read the director and the scene
    // that the launch sets up.
    ASSERT_TRUE(launchGame(host, BIMO_RESOURCE_DIR));
    host.step();
    // The comparison goes through std::string because == on two const char pointers would compare
    // addresses, not text. The screen not expected is then checked to be absent, so showing both
    // would fail.
    const char* other = std::string(c.firstScreen) == "SplashScene" ? "MainView" : "SplashScene";
    EXPECT_NE(host.findByClass(c.firstScreen), nullptr);
    EXPECT_EQ(host.findByClass(other), nullptr);
    const engine::Size win = Director::instance().getWinSize();
    EXPECT_EQ(win, engine::Size(c.width, c.height));
    EXPECT_FALSE(Director::instance().isDisplayStats());
    EXPECT_DOUBLE_EQ(Director::instance().getAnimationInterval(), 1.0 / 60);
    // The whole list is compared, so an extra path fails as well as a missing one: iPad must have
    // exactly ipadHD, the other profiles none.
    const std::vector<std::string> expectedPaths = c.profile == DeviceProfile::iPad
                                                       ? std::vector<std::string>{"ipadHD"}
                                                       : std::vector<std::string>{};
    EXPECT_EQ(engine::FileUtils::instance().searchPaths(), expectedPaths);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, Launch,
    ::testing::Values(ProfileCase{DeviceProfile::Android, "SplashScene", 1136, 640},
                      ProfileCase{DeviceProfile::iPhone, "MainView", 1136, 640},
                      ProfileCase{DeviceProfile::iPad, "MainView", 1024, 768},
                      ProfileCase{DeviceProfile::Other, "SplashScene", 1136, 640}));

TEST(NativeEntries, LoadKeepsTheHostHandleAndReportsTheInterfaceVersion) {
    // Only the address of this variable matters; it stands in for the host's handle and its value
    // is not checked.
    int handle = 0;
    EXPECT_EQ(bimoLibraryLoaded(&handle), 0x00010004);
    EXPECT_EQ(bimoHostHandle(), &handle);
}

TEST(NativeEntries, ASecondRendererStartLeavesTheRunningGameAlone) {
    HeadlessHost host(DeviceProfile::iPhone, surfaceFor(DeviceProfile::iPhone));
    ASSERT_TRUE(launchGame(host, BIMO_RESOURCE_DIR));
    host.step(30);
    engine::Application* app = engine::Application::sharedApplication();
    // Both pointers are taken before the second start, so the comparisons below detect a replaced
    // object, not just a missing one.
    engine::Scene* running = Director::instance().getRunningScene();
    ASSERT_NE(app, nullptr);
    ASSERT_NE(running, nullptr);

    // The size differs from the launch surface on purpose: if the second start were applied, the
    // frame size check at the end would see 640 by 480.
    bimoRendererStarted(640, 480);
    host.step();
    EXPECT_EQ(engine::Application::sharedApplication(), app);
    EXPECT_EQ(Director::instance().getRunningScene(), running);
    // A scene waiting to replace the running one would also mean the game had begun again, even
    // while the old scene is still on stage.
    EXPECT_EQ(Director::instance().getNextScene(), nullptr);
    EXPECT_EQ(Director::instance().getFrameSize(), surfaceFor(DeviceProfile::iPhone));
}

// A resource root of two small pictures, one of them also in the iPad folder.
class IpadFolder : public ::testing::Test {
protected:
    void SetUp() override {
        // One folder per test: ctest runs the tests of this file in parallel.
        root_ = std::filesystem::path(::testing::TempDir()) /
                (std::string("bimo_ipad_") +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        // Leftovers of an earlier run that ended before TearDown would otherwise mix with the
        // pictures written next.
        std::filesystem::remove_all(root_);
        // The sizes tell the files apart: for the same name, 4 by 4 means the root's copy was
        // loaded and 8 by 6 the iPad folder's.
        writePicture("MainGame/matts.png", 4, 4);
        writePicture("ipadHD/MainGame/matts.png", 8, 6);
        // This one has no copy in the iPad folder, so loading it on an iPad shows the fallback.
        writePicture("comFiles/quanBg.png", 3, 3);
    }
    void TearDown() override { std::filesystem::remove_all(root_); }

    void writePicture(const std::string& name, int w, int h) {
        const std::filesystem::path path = root_ / name;
        std::filesystem::create_directories(path.parent_path());
        std::vector<std::uint8_t> png;
        // A failed assertion leaves only this helper; SetUp carries on, but the test is already
        // marked as failed.
        ASSERT_TRUE(engine::encodePng(engine::Image(w, h), png));
        // The temporary stream is destroyed at the end of the statement, which flushes and closes
        // the file before anything reads it.
        std::ofstream(path, std::ios::binary)
            .write(reinterpret_cast<const char*>(png.data()),
                   static_cast<std::streamsize>(png.size()));
    }

    static engine::Size pictureSize(const std::string& name) {
        return engine::Sprite::create(name)->getContentSize();
    }

    std::filesystem::path root_;
};

TEST_F(IpadFolder, IpadPrefersItsFolderAndFallsBackToTheRoot) {
    HeadlessHost host(DeviceProfile::iPad, surfaceFor(DeviceProfile::iPad));
    ASSERT_TRUE(launchGame(host, root_.string()));
    EXPECT_EQ(pictureSize("MainGame/matts.png"), engine::Size(8, 6));
    EXPECT_EQ(pictureSize("comFiles/quanBg.png"), engine::Size(3, 3));
}

TEST_F(IpadFolder, OtherProfilesReadTheRoot) {
    HeadlessHost host(DeviceProfile::iPhone, surfaceFor(DeviceProfile::iPhone));
    ASSERT_TRUE(launchGame(host, root_.string()));
    EXPECT_EQ(pictureSize("MainGame/matts.png"), engine::Size(4, 4));
}

// Going to the background and back restores what the game had: an engine a
// pause overlay stopped stays stopped, music the game paused stays paused.
struct ForegroundCase {
    // Becomes the end of the test's name, so it must be unique and hold only letters, digits or
    // underscores.
    const char* name;
    bool enginePausedByGame;
    bool musicPausedByGame;
};

class Foreground : public ::testing::TestWithParam<ForegroundCase> {};

TEST_P(Foreground, RestoresWhatRanBeforeTheBackground) {
    const ForegroundCase& c = GetParam();
    HeadlessHost host(DeviceProfile::iPhone, surfaceFor(DeviceProfile::iPhone));
    ASSERT_TRUE(launchGame(host, BIMO_RESOURCE_DIR));
    host.step(10);
    Director& director = Director::instance();
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    // Without music playing here, the later checks that it stops and resumes would prove nothing.
    ASSERT_TRUE(audio.isBackgroundMusicPlaying()) << "the main menu starts its music";
    // The game's own pauses come before the background call, so that call meets an engine or music
    // that is already stopped.
    if (c.enginePausedByGame) director.pause();
    if (c.musicPausedByGame) audio.pauseBackgroundMusic();

    engine::Application* app = engine::Application::sharedApplication();
    app->applicationDidEnterBackground();
    EXPECT_FALSE(director.isAnimating());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    // Exact equality is right for this clock: 30 host steps must not advance it at all.
    const double clock = director.getTotalTime();
    host.step(30);
    EXPECT_EQ(director.getTotalTime(), clock) << "no frames run in the background";

    app->applicationWillEnterForeground();
    host.step();
    // Animating and paused are separate states: the overlay row expects frames to run again while
    // the director stays paused.
    EXPECT_TRUE(director.isAnimating());
    EXPECT_EQ(director.isPaused(), c.enginePausedByGame);
    EXPECT_EQ(audio.isBackgroundMusicPlaying(), !c.musicPausedByGame);
}

// The four rows cover every combination of the two flags, so restoring one cannot be confused with
// restoring the other. In musicOff, for example, the engine must run again while the music stays
// silent.
INSTANTIATE_TEST_SUITE_P(States, Foreground,
                         ::testing::Values(ForegroundCase{"running", false, false},
                                           ForegroundCase{"overlay", true, true},
                                           ForegroundCase{"musicOff", false, true},
                                           ForegroundCase{"pausedWithMusic", true, false}),
                         [](const auto& param) { return std::string(param.param.name); });

}  // namespace
