// The structure lessons: the explanation board first, pictures in step with
// the narration by its frame count, the end of a lesson with the prompt,
// free writing inside the grid, clear, and back to the main menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/GameApp.h"
#include "app/state/SceneManager.h"
#include "tests/screens/lessons/LessonHarness.h"

namespace lessons_test {
namespace {

constexpr const char* kXinFrame = "JiagouImage/xinK.png";

TEST(Lessons, TheExplanationBoardHoldsBackEveryButtonUntilItIsClosed) {
    LessonHarness h;
    h.open();
    ASSERT_NE(h.shown("Menus/zhangjieMenu.png"), nullptr);

    // (The xin button lies under the board's own cancel button.)
    for (const char* button : {"JiagouImage/feiUp.png", "JiagouImage/renUp.png",
                               "JiagouImage/againUp.png", "MainGame/back_up.png"}) {
        EXPECT_TRUE(h.tap(button)) << button;
    }
    h.host.step(3);
    EXPECT_TRUE(h.musicCalls().empty());
    EXPECT_NE(h.shown("Menus/zhangjieMenu.png"), nullptr);
    EXPECT_FALSE(h.shown("JiagouImage/bg_up.png"));
    EXPECT_NE(h.lessons(), nullptr) << "back left the screen under the board";

    EXPECT_TRUE(h.tap("comFiles/cancleUp.png"));
    EXPECT_EQ(h.shown("Menus/zhangjieMenu.png"), nullptr);
    h.press("xin");
    EXPECT_EQ(h.musicCalls(),
              (std::vector<std::string>{"stopBackgroundMusic",
                                        "playBackgroundMusic JiagouImage/xin.mp3"}));
    EXPECT_NE(h.shown("JiagouImage/bg_up.png"), nullptr);
}

// The lesson column right of the grid, the clear button left of it above,
// back below; the highlight lands on the button of each lesson started.
TEST(Lessons, TheHighlightMarksTheButtonOfEachLessonStarted) {
    LessonHarness h;
    h.openAndCloseExplanation();
    const Vec2 c = h.centre();
    const engine::Node* xin = h.host.findByPicture("JiagouImage/xinUp.png");
    EXPECT_FLOAT_EQ(h.lessons()->lessonMenu->getPositionX(),
                    c.x + 265 + xin->getContentSize().width / 2);
    EXPECT_EQ(hosts::screenCentre(h.host.findByPicture("MainGame/back_up.png")),
              Vec2(c.x - 315, c.y - 215));
    const engine::Node* clear = h.host.findByPicture("JiagouImage/againUp.png");
    EXPECT_EQ(hosts::screenCentre(clear),
              Vec2(c.x - 265 - clear->getContentSize().width / 2, c.y + 165));

    for (const char* stem : {"ren", "xin", "shao", "fei", "ge"}) {
        h.press(stem);
        const Vec2 button = hosts::screenCentre(
            h.host.findByPicture(std::string("JiagouImage/") + stem + "Up.png"));
        EXPECT_EQ(h.shown("JiagouImage/bg_up.png")->getPosition(), button) << stem;
    }
}

struct XinCues {
    const char* name;
    engine::DeviceProfile profile;
    engine::Size size;
    int overlay, firstPicture, whole;
};

class XinLesson : public ::testing::TestWithParam<XinCues> {};

// Each picture appears on exactly the narration frame of its cue, in the
// column of the device profile.
TEST_P(XinLesson, PicturesAppearOnTheirCueFrames) {
    const XinCues c = GetParam();
    LessonHarness h(c.profile, c.size);
    h.openAndCloseExplanation();
    h.press("xin");

    EXPECT_EQ(h.frameShowing(kXinFrame), c.overlay);
    EXPECT_EQ(h.shown("JiagouImage/xin/1.png"), nullptr);
    EXPECT_EQ(h.frameShowing("JiagouImage/xin/1.png"), c.firstPicture);
    EXPECT_NE(h.shown(kXinFrame), nullptr) << "the frame stays under the stages";
    EXPECT_EQ(h.frameShowing("JiagouImage/xin/xin.png"), c.whole);
    EXPECT_EQ(h.shown(kXinFrame), nullptr) << "the whole character replaces the frame";
    EXPECT_EQ(h.prompt(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, XinLesson,
    ::testing::Values(
        XinCues{"Android", engine::DeviceProfile::Android, {1136, 640}, 160, 500, 2250},
        XinCues{"iPhone", engine::DeviceProfile::iPhone, {1136, 640}, 200, 520, 2200},
        XinCues{"iPad", engine::DeviceProfile::iPad, {1024, 768}, 200, 520, 2200}),
    [](const auto& param) { return std::string(param.param.name); });

// In the background the frame loop stops and the narration is paused; the
// count stands still with it, so the pictures come back in step.
TEST(Lessons, ThePausedNarrationHoldsTheCount) {
    LessonHarness h;
    GameApp app;
    h.openAndCloseExplanation();
    h.press("xin");
    EXPECT_EQ(h.stepUntil([] { return false; }, 100), -1);
    const double position = h.audio->musicPosition();

    app.applicationDidEnterBackground();
    h.host.step(600);
    EXPECT_TRUE(h.audio->isMusicPaused());
    EXPECT_EQ(h.shown(kXinFrame), nullptr);
    app.applicationWillEnterForeground();

    h.narrationFrame = 101;
    EXPECT_EQ(h.frameShowing(kXinFrame), 160);
    EXPECT_NEAR(h.audio->musicPosition() - position, 59.0 / 60, 1e-6);
}

TEST(Lessons, AnotherLessonReplacesTheOneUnderWayFromItsFirstFrame) {
    LessonHarness h;
    h.openAndCloseExplanation();
    h.press("xin");
    ASSERT_EQ(h.frameShowing("JiagouImage/xin/1.png"), 500);
    h.host.step(30);
    h.audio->clearLog();

    h.press("fei");
    EXPECT_EQ(h.musicCalls(),
              (std::vector<std::string>{"stopBackgroundMusic",
                                        "playBackgroundMusic JiagouImage/fei.mp3"}));
    EXPECT_EQ(h.shown(kXinFrame), nullptr);
    EXPECT_EQ(h.shown("JiagouImage/xin/1.png"), nullptr);
    // The highlight moved from the xin button to the fei button.
    EXPECT_EQ(h.shown("JiagouImage/bg_up.png")->getPosition(),
              hosts::screenCentre(h.host.findByPicture("JiagouImage/feiUp.png")));
    EXPECT_EQ(h.frameShowing("JiagouImage/fei/1.png"), 240);
    EXPECT_EQ(h.frameShowing("JiagouImage/fei/2.png"), 440);
}

// The shortest narration, played to its end: the whole character, then a
// second later the prompt, the menu music and free writing.
TEST(Lessons, TheEndOfANarrationBringsThePromptAndFreeWriting) {
    LessonHarness h;
    h.openAndCloseExplanation();
    h.press("ren");
    ASSERT_EQ(h.frameShowing("JiagouImage/ren/ren.png"), 2000);
    const int end = h.stepUntil([&] { return !h.audio->isMusicPlaying(); });
    h.audio->clearLog();
    EXPECT_FALSE(h.lessons()->isTouchEnabled());

    EXPECT_GE(h.stepUntil([&] { return h.prompt() != nullptr; }) - end, 59);
    EXPECT_LE(h.narrationFrame - end, 62);
    EXPECT_EQ(h.prompt()->text(), "快来试写一下吧！");
    EXPECT_EQ(h.shown("JiagouImage/ren/ren.png"), nullptr);
    EXPECT_TRUE(h.lessons()->isTouchEnabled());
    EXPECT_EQ(h.musicCalls(),
              (std::vector<std::string>{"playBackgroundMusic Music/backGroundMusic.mp3 loop"}));

    h.host.advance(2.1);
    EXPECT_EQ(h.prompt()->getOpacity(), 0);
    h.host.advance(2.8);
    EXPECT_NE(h.prompt(), nullptr);
    h.host.advance(0.2);
    EXPECT_EQ(h.prompt(), nullptr);
}

// A narration shorter than its last cue ends the lesson before it: the whole
// character never comes and the frame overlay stays through free writing.
TEST(Lessons, CuesAfterTheEndOfTheNarrationAreNeverReached) {
    LessonHarness h;
    // The puzzle's music as the xin narration: it lasts past the sixth
    // stage but not to the whole character.
    engine::FileUtils::instance().setFileSource(
        diskWithout({}, {{"JiagouImage/xin.mp3", "Music/pinMusic.mp3"}}));
    double seconds = 0;
    std::string reason;
    ASSERT_TRUE(h.audio->duration("Music/pinMusic.mp3", seconds, reason)) << reason;
    ASSERT_GT(seconds * 60, 1700);
    ASSERT_LT(seconds * 60, 2250);
    h.openAndCloseExplanation();
    h.press("xin");

    EXPECT_EQ(h.frameShowing("JiagouImage/xin/6.png"), 1700);
    h.stepUntil([&] { return h.lessons()->isTouchEnabled(); });
    EXPECT_NE(h.prompt(), nullptr);
    EXPECT_NE(h.shown(kXinFrame), nullptr);
    EXPECT_EQ(h.host.findByPicture("JiagouImage/xin/xin.png"), nullptr);
}

// A narration whose count stops right on a cue's frame still ends the
// lesson: the cue is not matched again on every frame once it has stopped.
TEST(Lessons, ANarrationStoppingOnACueFrameStillEndsTheLesson) {
    LessonHarness h;
    h.openAndCloseExplanation();
    h.press("xin");
    const int stopped = h.stepUntil([&] { return JiagouLayer::narrationFrames == 160; });
    ASSERT_NE(h.shown(kXinFrame), nullptr);
    engine::AudioEngine::instance().stopBackgroundMusic();

    const int prompt = h.stepUntil([&] { return h.prompt() != nullptr; });
    EXPECT_GE(prompt - stopped, 59);
    EXPECT_LE(prompt - stopped, 62);
    EXPECT_EQ(JiagouLayer::narrationFrames, 0);
    EXPECT_TRUE(h.lessons()->isTouchEnabled());
}

TEST(Lessons, ANarrationThatCannotBePlayedEndsTheLessonAtOnce) {
    LessonHarness h;
    engine::FileUtils::instance().setFileSource(diskWithout({"JiagouImage/xin.mp3"}));
    h.openAndCloseExplanation();
    h.press("xin");
    EXPECT_FALSE(h.audio->isMusicPlaying());

    const int prompt = h.stepUntil([&] { return h.prompt() != nullptr; });
    EXPECT_GE(prompt, 59);
    EXPECT_LE(prompt, 62);
    EXPECT_EQ(h.shown(kXinFrame), nullptr);
    EXPECT_EQ(h.shown("JiagouImage/xin/1.png"), nullptr);
    EXPECT_TRUE(h.lessons()->isTouchEnabled());
}

// The decision for the second between a narration's end and its prompt: a
// new lesson started then is not interrupted by the old lesson's prompt.
TEST(Lessons, ALessonStartedBeforeThePromptCancelsIt) {
    LessonHarness h;
    engine::FileUtils::instance().setFileSource(diskWithout({"JiagouImage/xin.mp3"}));
    h.openAndCloseExplanation();
    h.press("xin");
    h.host.step(30);
    h.audio->clearLog();

    h.press("fei");
    EXPECT_EQ(h.frameShowing("JiagouImage/fei/1.png"), 240);
    EXPECT_EQ(h.prompt(), nullptr);
    EXPECT_FALSE(h.lessons()->isTouchEnabled());
    EXPECT_EQ(h.musicCalls(),
              (std::vector<std::string>{"stopBackgroundMusic",
                                        "playBackgroundMusic JiagouImage/fei.mp3"}));
}

// Free writing paints only while the finger is strictly inside the grid
// shrunk by 10 on every side; the previous location is not tested.
TEST(Lessons, FreeWritingPaintsOnlyInsideTheInsetGrid) {
    LessonHarness h;
    engine::FileUtils::instance().setFileSource(diskWithout({"JiagouImage/xin.mp3"}));
    h.openAndCloseExplanation();
    const Vec2 c = h.centre();
    const float left = c.x - 250 + 10;  // the grid is 500 x 500
    const float top = c.y + 250 - 10;

    h.move({c.x, c.y}, {c.x + 20, c.y});
    EXPECT_FALSE(h.anyInk()) << "before any lesson";

    h.press("xin");
    h.stepUntil([&] { return h.lessons()->isTouchEnabled(); });

    h.move({c.x - 20, c.y + 50}, {left, c.y + 50});
    h.move({c.x, top + 5}, {c.x, top});
    EXPECT_FALSE(h.anyInk()) << "the inset edge is outside";

    h.move({left - 30, c.y}, {left + 1, c.y});
    EXPECT_GT(h.inkAt({left + 1, c.y}), 0);
    EXPECT_GT(h.inkAt({left - 25, c.y}), 0) << "the segment back outside is painted too";

    h.move({c.x, c.y - 100}, {c.x + 0.9f, c.y - 100});
    EXPECT_EQ(h.inkAt({c.x, c.y - 100}), 0) << "a move of a unit or less";

    EXPECT_TRUE(h.tap("JiagouImage/againUp.png"));
    EXPECT_FALSE(h.anyInk());
    h.move({c.x, c.y}, {c.x + 20, c.y});
    EXPECT_GT(h.inkAt({c.x + 10, c.y}), 0);
    h.press("ren");
    EXPECT_FALSE(h.anyInk()) << "a lesson start wipes the grid";
}

TEST(Lessons, BackLeavesTheMenuMusicPlayingWhateverTheSwitchSays) {
    for (const bool musicOn : {true, false}) {
        LessonHarness h;
        SceneManager::getInstence()->musicOn = musicOn;
        h.openAndCloseExplanation();
        h.press("ge");
        h.host.step(10);
        h.audio->clearLog();

        EXPECT_TRUE(h.tap("MainGame/back_up.png"));
        h.host.step();
        EXPECT_NE(h.host.findByClass("MainView"), nullptr);
        const std::vector<std::string> calls = h.musicCalls();
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front(), "stopBackgroundMusic");
        EXPECT_EQ(calls.back(), "playBackgroundMusic Music/backGroundMusic.mp3 loop");
        EXPECT_TRUE(h.audio->isMusicPlaying()) << "music switch " << musicOn;
    }
}

// Ink lies over the background and under the grid lines; the frame overlay
// and the demonstration stand above the grid, the lesson column and its
// highlight above everything the lesson draws.
TEST(Lessons, InkLiesUnderTheGridAndTheDemonstrationAboveIt) {
    LessonHarness h;
    h.openAndCloseExplanation();
    h.press("xin");
    ASSERT_EQ(h.frameShowing("JiagouImage/xin/1.png"), 500);

    JiagouLayer* lessons = h.lessons();
    const std::vector<engine::Node*>& drawn = lessons->getChildren();
    const std::vector<const engine::Node*> bottomUp{h.host.findByPicture("comFiles/quanBg.png"),
                                                    lessons->canvas.get(),
                                                    h.host.findByPicture("JiagouImage/mizige.png"),
                                                    h.shown(kXinFrame),
                                                    h.shown("JiagouImage/xin/1.png"),
                                                    lessons->lessonMenu,
                                                    h.shown("JiagouImage/bg_up.png")};
    std::vector<std::size_t> places;
    for (const engine::Node* node : bottomUp) {
        const auto place = std::find(drawn.begin(), drawn.end(), node);
        ASSERT_NE(place, drawn.end()) << "layer " << places.size() << " is not on the screen";
        places.push_back(static_cast<std::size_t>(place - drawn.begin()));
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
}

}  // namespace
}  // namespace lessons_test
