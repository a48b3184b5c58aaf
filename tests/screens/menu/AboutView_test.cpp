// The about page: opened through the centre-out reveal, slides every 8 s in
// a 40 s loop, deaf to everything but its back button, which cross-fades to
// a fresh main menu.
#include "screens/menu/AboutView.h"

#include <gtest/gtest.h>

#include "GameOnStage.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Transition.h"

namespace {

using engine::DeviceProfile;

class About : public ::testing::Test {
protected:
    // Opens the page from the main menu; returns once the page is on stage,
    // with the frames it has been there.
    void open() {
        ASSERT_TRUE(game.launched);
        game.host.step(5);
        ASSERT_TRUE(game.tapPicture("comFiles/aboutUp.png"));
        for (int i = 0; i < 3 && !page(); ++i) game.host.step();
        ASSERT_NE(page(), nullptr);
        ASSERT_TRUE(page()->isRunning());
        auto* reveal = dynamic_cast<engine::TransitionCentreReveal*>(game.running());
        ASSERT_NE(reveal, nullptr) << "opened through the centre-out reveal";
        EXPECT_FLOAT_EQ(reveal->getDuration(), 1.0f);
        slide = game.host.findByPicture("xuan1.png");
        ASSERT_NE(slide, nullptr);
    }
    AboutView* page() const { return game.find<AboutView>("AboutView"); }
    // Runs until `seconds` after the page entered the stage.
    void runUntil(double seconds) {
        const int target = static_cast<int>(seconds * 60 + 0.5);
        game.host.step(target - framesOnStage);
        framesOnStage = target;
    }

    GameOnStage game{DeviceProfile::iPhone};
    engine::Node* slide = nullptr;
    // The page entered the stage in the frame that showed it first.
    int framesOnStage = 1;
};

TEST_F(About, SlidesChangeEveryEightSecondsInAFortySecondLoop) {
    open();
    const struct {
        double at;
        const char* shown;
    } timeline[] = {{7.9, "xuan1.png"},  {8.1, "xuan2.png"},  {31.9, "xuan4.png"},
                    {32.1, "xuan5.png"}, {39.9, "xuan5.png"}, {40.1, "xuan1.png"},
                    {48.1, "xuan2.png"}};
    for (const auto& moment : timeline) {
        runUntil(moment.at);
        EXPECT_EQ(slide->picture(), moment.shown) << "at " << moment.at << " s";
    }
}

TEST_F(About, OnlyItsBackButtonAnswersAndItCrossFadesToAFreshMainMenu) {
    open();
    runUntil(1.5);
    engine::Node* back = game.host.findByPicture("MainGame/back_up.png");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->getParent()->getOpacity(), 150);
    EXPECT_GT(back->getParent()->getParent()->getZOrder(), slide->getZOrder())
        << "the button's menu is above the slides";

    game.host.tap({300, 300});
    game.host.tap({1000, 600});
    game.host.step();
    EXPECT_NE(page(), nullptr) << "taps beside the button do nothing";

    hosts::headless::simulatedAudio().clearLog();
    ASSERT_TRUE(game.host.tapNode(back));
    game.host.step();
    auto* fade = dynamic_cast<engine::TransitionFade*>(game.running());
    ASSERT_NE(fade, nullptr);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.5f);
    bool replayed = false;
    for (const engine::AudioEvent& event : hosts::headless::simulatedAudio().log()) {
        replayed |= event.call == "playBackgroundMusic";
    }
    EXPECT_TRUE(replayed) << "the new main menu decides its music again";

    game.host.advance(1.6);
    EXPECT_EQ(dynamic_cast<engine::TransitionScene*>(game.running()), nullptr);
    EXPECT_NE(game.find("MainView"), nullptr);
    EXPECT_EQ(page(), nullptr);
    EXPECT_EQ(engine::TextureCache::instance().size(), 0u)
        << "the page gave its textures back when it went";
}

}  // namespace
