// The Android splash: fades in over 0.8 s, stays, fades out, and hands over
// to the main menu at 4.6 s without a transition.
#include <gtest/gtest.h>

#include "GameOnStage.h"
#include "engine/scene/Transition.h"

namespace {

constexpr const char* kLogo = "AndroidImg/Default-568h@2x.png";

// Adding 0.5 before the cast rounds to the nearest frame, so a product just under a whole number
// does not lose one. Meant for non-negative times: 0.4 s gives 24.
int frames(double seconds) { return static_cast<int>(seconds * 60 + 0.5); }

TEST(Splash, FadesInStaysFadesOutAndHandsOverToTheMainMenu) {
    GameOnStage game(engine::DeviceProfile::Android);
    ASSERT_TRUE(game.launched);
    engine::Node* logo = game.host.findByPicture(kLogo);
    ASSERT_NE(logo, nullptr);
    const engine::Size win = engine::Director::instance().getWinSize();
    EXPECT_EQ(logo->getPosition(), engine::Vec2(win.width / 2, win.height / 2));
    EXPECT_EQ(logo->getOpacity(), 0);

    // Halfway through the fade-in, so the opacity must lie strictly between its two ends.
    game.host.step(frames(0.4));
    EXPECT_GT(logo->getOpacity(), 0);
    EXPECT_LT(logo->getOpacity(), 255);
    game.host.step(frames(0.4));
    EXPECT_EQ(logo->getOpacity(), 255) << "fully shown at 0.8 s";
    game.host.step(frames(3.0));
    EXPECT_EQ(logo->getOpacity(), 255) << "still fully shown at 3.8 s";
    EXPECT_EQ(game.find("MainView"), nullptr);
    // 252 frames, 4.2 s in all: the middle of the fade-out.
    game.host.step(frames(0.4));
    EXPECT_LT(logo->getOpacity(), 255) << "fading out after 3.8 s";
    EXPECT_EQ(game.find("MainView"), nullptr);

    // Reaches frame 277, one past the 276 that make 4.6 s, to leave room for the scene change. The
    // logo pointer is not used from here on, as its scene has been replaced.
    game.host.step(frames(0.4) + 1);
    EXPECT_NE(game.find("MainView"), nullptr) << "main menu at 4.6 s";
    EXPECT_EQ(game.find("SplashScene"), nullptr);
    EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(game.running()), nullptr) << "no transition";
}

}  // namespace
