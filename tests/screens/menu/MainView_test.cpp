// The main menu: its buttons, the fish that take turns, the music decision
// and the texture cache it gives back when it goes.
#include "screens/menu/MainView.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameOnStage.h"
#include "app/state/SceneManager.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "screens/lessons/JiagouLayer.h"
#include "screens/puzzle/PinziScene.h"

namespace {

using engine::DeviceProfile;

TEST(MainView, ShowsFourButtonsInARowOverTheBackground) {
    GameOnStage game(DeviceProfile::iPhone);
    ASSERT_TRUE(game.launched);
    const char* pictures[] = {"comFiles/xieziUp.png", "comFiles/jiangjieUp.png",
                              "comFiles/jianghuUp.png", "comFiles/aboutUp.png"};
    // The array lists the buttons in their expected order from left to right. Starting at -1 lets
    // the first button pass at any x from 0 up, and each later one must lie strictly right of the
    // one before.
    float lastX = -1;
    for (const char* picture : pictures) {
        engine::Node* button = game.host.findByPicture(picture);
        ASSERT_NE(button, nullptr) << picture;
        // The scale is read from the parent of the node that shows the picture, so scaling the
        // picture node alone would not satisfy this.
        EXPECT_FLOAT_EQ(button->getParent()->getScale(), 0.6f);
        const engine::Vec2 at = hosts::screenCentre(button);
        EXPECT_NEAR(at.y, 60, 0.5) << picture;
        EXPECT_GT(at.x, lastX) << "left to right: " << picture;
        lastX = at.x;
    }
    engine::Node* background = game.host.findByPicture("comFiles/quanBg.png");
    ASSERT_NE(background, nullptr);
    EXPECT_LT(background->getZOrder(), game.find("Menu")->getZOrder());
}

// Which fish is animated, seen from outside: the one on top that runs an action.
struct FishWatch {
    const char* name;
    // Looked up once by the resting picture and then kept: during a swim the node shows other
    // pictures, and a search for the first one could miss it.
    engine::Node* sprite;
    int firstFrame = -1;
    std::vector<int> starts;
};

TEST(MainView, FishTakeTurnsEveryTwoSecondsFromEnteringTheStage) {
    GameOnStage game(DeviceProfile::iPhone);
    ASSERT_TRUE(game.launched);
    FishWatch fish[] = {{"right", game.host.findByPicture("rightYu1.png")},
                        {"left", game.host.findByPicture("leftYu1.png")},
                        {"bottom", game.host.findByPicture("bottomYu1.png")}};
    // Remembers each fish's state in the previous frame, so that a turn is recorded only on the
    // change from resting to running and not in every frame of the swim.
    std::vector<bool> wasRunning(3, false);
    std::vector<std::pair<int, const char*>> turns;
    // 400 frames at 60 per second are about 6.67 s: long enough for the fourth turn at 6.1 s
    // (frame 366), too short for a fifth at 8.1 s (frame 486).
    for (int frame = 1; frame <= 400; ++frame) {
        game.host.step();
        for (int i = 0; i < 3; ++i) {
            ASSERT_NE(fish[i].sprite, nullptr);
            const bool running = fish[i].sprite->numberOfRunningActions() > 0;
            if (running && !wasRunning[i]) {
                turns.emplace_back(frame, fish[i].name);
                EXPECT_EQ(fish[i].sprite->getZOrder(), 2) << fish[i].name << " swims on top";
            }
            wasRunning[i] = running;
        }
    }
    // A timer due at t fires in the first frame whose clock reaches t.
    const std::vector<std::pair<double, const char*>> expected = {
        {0.1, "right"}, {2.1, "left"}, {4.1, "bottom"}, {6.1, "right"}};
    // Must stop the test on a mismatch, because the loop below indexes both lists by the size of
    // the first.
    ASSERT_EQ(turns.size(), expected.size());
    for (std::size_t i = 0; i < turns.size(); ++i) {
        EXPECT_STREQ(turns[i].second, expected[i].second);
        // The tolerance is one and a half frames either way: for the turn due at 0.1 s, frame 6,
        // it accepts frames 5 to 7.
        EXPECT_NEAR(turns[i].first / 60.0, expected[i].first, 1.5 / 60) << expected[i].second;
    }
}

TEST(MainView, AFishSwimsThroughItsFramesAndRestsOnItsFirst) {
    GameOnStage game(DeviceProfile::iPhone);
    ASSERT_TRUE(game.launched);
    engine::Node* right = game.host.findByPicture("rightYu1.png");
    ASSERT_NE(right, nullptr);
    // 0.1 s until the first turn, 0.2 s for the first picture, and 0.05 s more to land inside the
    // second picture's time and not on its boundary.
    game.host.advance(0.1 + 0.2 + 0.05);
    EXPECT_EQ(right->picture(), "rightYu2.png");
    // Now 0.65 s into the swim, within the fourth picture's span from 0.6 to 0.8 s.
    game.host.advance(0.4);
    EXPECT_EQ(right->picture(), "rightYu4.png");
    // Now 0.95 s into the swim, which is over, and at 1.05 s on the clock the next fish's turn at
    // 2.1 s is still ahead.
    game.host.advance(0.3);
    EXPECT_EQ(right->picture(), "rightYu1.png") << "back on its resting frame after 0.8 s";
}

// The main menu's music decision, by the switch and by what plays.
struct MusicCase {
    const char* name;
    bool musicOn;
    // Whether a track is already playing when the new menu scene is made, whatever the switch
    // says.
    bool playing;
    // The exact audio calls expected, in order, in the text form the test builds from the log.
    std::vector<std::string> calls;
    bool toggleStateAfter;
};

class MenuMusic : public ::testing::TestWithParam<MusicCase> {};

TEST_P(MenuMusic, FollowsTheSwitchAndWhatPlays) {
    const MusicCase& c = GetParam();
    GameOnStage game(DeviceProfile::iPhone);
    ASSERT_TRUE(game.launched);
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    if (c.playing) {
        // A different track from the menu's own, so the rows that start with music also show that
        // the menu's track is requested over it.
        audio.playBackgroundMusic("Music/fall.mp3", true);
    } else {
        audio.stopBackgroundMusic();
    }
    SceneManager::getInstence()->musicOn = c.musicOn;
    // Cleared first, so that a true value afterwards can only have been set while the menu was
    // replaced.
    SceneManager::getInstence()->musicToggleState = false;
    // Comes after the setup, since launching the game and the play or stop call above may leave
    // entries that would otherwise head the compared list.
    hosts::headless::simulatedAudio().clearLog();

    engine::Director::instance().replaceScene(MainView::scene());
    game.host.step();

    std::vector<std::string> calls;
    for (const engine::AudioEvent& event : hosts::headless::simulatedAudio().log()) {
        // Appended piece by piece: " " + text makes g++ 12 at -O3 warn of an
        // overlapping copy that cannot happen.
        std::string call = event.call;
        // The pause entry is compared by its bare name, even if the log gives it a path.
        if (!event.path.empty() && event.call != "pauseBackgroundMusic")
            call.append(" ").append(event.path);
        if (event.loop) call.append(" loop");
        // std::to_string writes six decimals, so full volume reads 1.000000, as in kVolume.
        if (event.call == "setBackgroundMusicVolume")
            call.append(" ").append(std::to_string(event.volume));
        calls.push_back(call);
    }
    EXPECT_EQ(calls, c.calls);
    EXPECT_EQ(SceneManager::getInstence()->musicToggleState, c.toggleStateAfter);
    // Only the row with the switch off and nothing playing ends in silence; with the switch off,
    // music that was already playing goes on.
    EXPECT_EQ(audio.isBackgroundMusicPlaying(), c.musicOn || c.playing);
}

const std::string kPlay = "playBackgroundMusic Music/backGroundMusic.mp3 loop";
const std::string kVolume = "setBackgroundMusicVolume 1.000000";

// The preload is expected only when the switch is on and nothing plays. The row names become part
// of the test names, so they must be unique and free of spaces.
INSTANTIATE_TEST_SUITE_P(
    Rows, MenuMusic,
    ::testing::Values(MusicCase{"onSilent",
                                true,
                                false,
                                {kVolume, "preloadBackgroundMusic Music/backGroundMusic.mp3",
                                 kPlay},
                                true},
                      MusicCase{"onPlaying", true, true, {kVolume, kPlay}, true},
                      MusicCase{"offPlaying", false, true, {kPlay}, false},
                      MusicCase{"offSilent", false, false, {"pauseBackgroundMusic"}, false}),
    [](const auto& param) { return std::string(param.param.name); });

TEST(MainView, LessonsAndPuzzleReplaceTheMenuWithoutTransition) {
    const struct {
        const char* button;
        bool (*isScreen)(engine::Node*);
    } cases[] = {
        {"comFiles/jiangjieUp.png",
         [](engine::Node* n) { return dynamic_cast<JiagouLayer*>(n) != nullptr; }},
        {"comFiles/jianghuUp.png",
         [](engine::Node* n) { return dynamic_cast<PinziScene*>(n) != nullptr; }},
    };
    for (const auto& c : cases) {
        // Each case launches its own game, because the tap leaves the menu and the other button
        // would no longer be there.
        GameOnStage game(DeviceProfile::iPhone);
        ASSERT_TRUE(game.launched);
        game.host.step(5);
        ASSERT_TRUE(game.tapPicture(c.button)) << c.button;
        // A single frame is enough for a direct replacement, whereas a timed transition would
        // still be the running scene at this point.
        game.host.step();
        EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(game.running()), nullptr) << c.button;
        EXPECT_EQ(game.find("MainView"), nullptr) << c.button;
        // Guards the index on the next line as well as checking that the screen is the scene's
        // only child.
        ASSERT_EQ(game.running()->getChildrenCount(), 1u);
        EXPECT_TRUE(c.isScreen(game.running()->getChildren()[0])) << c.button;
    }
}

TEST(MainView, LeavingEmptiesTheTextureCacheOnceTheMenuIsGone) {
    GameOnStage game(DeviceProfile::iPhone);
    ASSERT_TRUE(game.launched);
    game.host.step(5);
    engine::TextureCache& cache = engine::TextureCache::instance();
    // Without a filled cache at the start, the zero expected at the end would prove nothing.
    ASSERT_GT(cache.size(), 0u);
    ASSERT_TRUE(game.tapPicture("comFiles/aboutUp.png"));
    // The reveal keeps the menu on stage for its second; the cache stays.
    game.host.step(30);
    EXPECT_NE(dynamic_cast<engine::TransitionScene*>(game.running()), nullptr);
    EXPECT_GT(cache.size(), 0u);
    // 65 frames since the tap, about 1.08 s, so the one-second reveal is over.
    game.host.step(35);
    EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(game.running()), nullptr);
    EXPECT_EQ(cache.size(), 0u) << "the menu layer went and took the cached textures with it";
    EXPECT_NE(game.find("AboutView"), nullptr);
}

}  // namespace
