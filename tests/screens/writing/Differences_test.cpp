// The calligraphy row of the frame's differences, on a bare frame: its score
// rule by the perfect ratio, its reminder indexes, its finish button that
// follows the clock, and the help page's inner order.
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "hosts/shared/SceneQuery.h"
#include "tests/screens/writing/WritingHarness.h"

namespace writing_test {
namespace {

// A minimal frame with the calligraphy profile: just the background, finish menu and clock that
// these tests need, with the score ratio open to be set directly.
class CalligraphyFrame : public WritingFrame {
public:
    CalligraphyFrame() : WritingFrame(calligraphyFrameProfile) {}
    bool init() override {
        // Layer's init is called in place of WritingFrame's, so the frame's usual pieces are not
        // built by the base and the members used below must be filled here.
        if (!Layer::init()) return false;
        pageBackground = engine::Sprite::create("MainGame/mainBg5.png");
        addChild(pageBackground, -1);
        engine::MenuItem* finish =
            engine::MenuItemImage::create("MainGame/finish_btn_1.png", "MainGame/finish_btn_2.png");
        // countDown switches this menu off and on, so it has to be stored in the frame's own
        // member.
        finishMenu = engine::Menu::create(finish);
        addChild(finishMenu);
        addClock();
        return true;
    }
    int wordCount() const override { return 20; }
    float perfectRatio() const override { return ratio; }
    // Returned by perfectRatio, so a test can choose a score without writing any characters.
    float ratio = 0;
};

// The frame belongs to the running scene; the returned pointer is good only while that scene keeps
// it.
CalligraphyFrame* openFrame(WritingHarness& h) {
    engine::Scene* scene = engine::Scene::create();
    CalligraphyFrame* frame = engine::createNode<CalligraphyFrame>();
    scene->addChild(frame);
    h.host.runScene(scene);
    h.host.step();
    return frame;
}

int resultShown(const WritingHarness& h) {
    // A separate value for a missing score screen keeps it from passing as a result of no stars.
    if (!h.host.findByClass("ScoreView")) return -2;
    if (h.shown("ScoreView/failure.png")) return -1;
    int stars = 0;
    for (engine::Node* node : hosts::findAllByClass(h.host.root(), "Sprite")) {
        if (node->picture().rfind("star000", 0) == 0) ++stars;
    }
    return stars;
}

struct RatioCase {
    int perfect;  // of 20
    int result;   // stars, -1 failure
};

class PerfectRatioTest : public ::testing::TestWithParam<RatioCase> {};

TEST_P(PerfectRatioTest, ThePerfectRatioChoosesTheResult) {
    const RatioCase c = GetParam();
    WritingHarness h;
    CalligraphyFrame* frame = openFrame(h);
    // Dividing by 20 turns the count into the ratio the rule reads: 4 of 20 becomes 0.2.
    frame->ratio = static_cast<float>(c.perfect) / 20;
    frame->scoreLayer();
    EXPECT_EQ(resultShown(h), c.result);
}

// The cases sit on both sides of each limit: 0.15 fails and 0.2 earns three stars, 0.5 earns four
// and 0.8 five. A ratio exactly on a limit gets the better result.
INSTANTIATE_TEST_SUITE_P(Thresholds, PerfectRatioTest,
                         ::testing::Values(RatioCase{0, -1}, RatioCase{3, -1}, RatioCase{4, 3},
                                           RatioCase{9, 3}, RatioCase{10, 4}, RatioCase{15, 4},
                                           RatioCase{16, 5}, RatioCase{20, 5}));

TEST(CalligraphyFrame, TheFinishButtonRestsWhileTheClockIsBeingArmed) {
    WritingHarness h;
    CalligraphyFrame* frame = openFrame(h);
    frame->countDown();
    // This must be read before any step, since two frames later the button is enabled again.
    EXPECT_FALSE(frame->finishMenu->isEnabled());
    h.host.step(2);
    EXPECT_TRUE(frame->finishMenu->isEnabled());
    EXPECT_EQ(h.host.findByTag(WritingFrame::kTimeLabelTag)->text(), "0.00");
}

TEST(CalligraphyFrame, RemindersComeAtIndexes2And5And8) {
    WritingHarness h;
    CalligraphyFrame* frame = openFrame(h);
    EXPECT_EQ(h.host.findByTag(WritingFrame::kTimeLabelTag)->text(), "50.00");
    const char* cards[] = {"MainGame/theWord4.png", "MainGame/theWord9.png",
                           "MainGame/theWord14.png"};
    for (int n = 0; n < 20; ++n) {
        frame->reminderWord(n);
        // For other indexes the card is -1, which matches no i, so all three pictures must be
        // absent.
        const int card = n == 2 ? 0 : n == 5 ? 1 : n == 8 ? 2 : -1;
        for (int i = 0; i < 3; ++i) {
            EXPECT_EQ(h.shown(cards[i]) != nullptr, i == card) << "index " << n;
        }
        // Long enough for a shown card to go away; otherwise the card of index 2 would still be up
        // when index 3 expects none.
        h.host.advance(3.1);
    }
}

TEST(CalligraphyFrame, TheHelpPageKeepsItsContentAtTheOverlaysOwnLevel) {
    WritingHarness h;
    CalligraphyFrame* frame = openFrame(h);
    frame->invokeTheHelpButton();
    // Opening the help page must have set both members; stopping here avoids following a null
    // pointer below.
    ASSERT_TRUE(frame->helpText && frame->helpBackMenu);
    EXPECT_EQ(frame->helpText->getZOrder(), 0);
    EXPECT_EQ(frame->helpBackMenu->getZOrder(), 0);
    EXPECT_EQ(frame->helpText->getParent(), frame->overlay.get());
}

}  // namespace
}  // namespace writing_test
