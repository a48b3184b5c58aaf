// Whole playthroughs from launch, in each device profile, as a child plays:
// buttons tapped by the picture they show, characters traced along their
// checkpoints, and at each step what is on screen and what was heard.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "screens/lessons/JiagouLayer.h"
#include "screens/menu/StyleTable.h"
#include "screens/puzzle/PinziScene.h"
#include "tests/e2e/Child.h"

namespace e2e {
namespace {

class Playthrough : public testing::TestWithParam<DeviceProfile> {};

// Supplies the suffix of each test's name, as in
// Profiles/Playthrough.LaunchMainMenuAboutPageAndBack/iPad. The switch has no default label, so a
// compiler that checks enum switches can point out a profile added later.
std::string profileName(const testing::TestParamInfo<DeviceProfile>& param) {
    switch (param.param) {
        case DeviceProfile::Android:
            return "Android";
        case DeviceProfile::iPhone:
            return "iPhone";
        case DeviceProfile::iPad:
            return "iPad";
        case DeviceProfile::Other:
            break;
    }
    return "Other";
}

TEST_P(Playthrough, LaunchMainMenuAboutPageAndBack) {
    Child child(GetParam());
    ASSERT_TRUE(child.launched);
    child.host.step();
    // Only this profile is checked for a splash: one second after the first frame its picture is
    // up and the main menu does not exist yet.
    if (GetParam() == DeviceProfile::Android) {
        child.host.advance(1.0);
        EXPECT_TRUE(child.sees("AndroidImg/Default-568h@2x.png")) << "the splash comes first";
        EXPECT_EQ(child.find("MainView"), nullptr);
    }
    child.waitForMainMenu();
    EXPECT_GE(child.heard("playBackgroundMusic", "Music/backGroundMusic.mp3"), 1);
    for (const char* button :
         {"comFiles/jiangjieUp.png", "comFiles/jianghuUp.png", "comFiles/aboutUp.png"})
        EXPECT_TRUE(child.sees(button)) << button;

    child.press("comFiles/aboutUp.png", 1.5);
    ASSERT_NE(child.find("AboutView"), nullptr);
    EXPECT_TRUE(child.sees("xuan1.png"));
    child.host.advance(8);
    EXPECT_TRUE(child.sees("xuan2.png")) << "the second slide after 8 s";
    child.press("MainGame/back_up.png", 2.0);
    child.waitForMainMenu();
    EXPECT_EQ(child.find("AboutView"), nullptr);
    // The message is evaluated only when the check fails, so front() is not called on an empty
    // list.
    EXPECT_TRUE(child.errors.empty()) << child.errors.front();
}

// The chapter menu, a perfect tracing run to five stars, restart, a poor run
// to the failure picture, and home.
TEST_P(Playthrough, TracingPerfectRunRestartPoorRunAndHome) {
    Child child(GetParam());
    ASSERT_TRUE(child.launched);
    child.waitForMainMenu();
    child.press("comFiles/xieziUp.png");
    EXPECT_NE(child.find("ZhangjieLayer"), nullptr);
    EXPECT_TRUE(child.sees("Menus/zhangjieMenu.png"));
    child.expectReadable("chapter menu");
    child.press("comFiles/xsUp.png", 1.2);
    // Ends the test when the sheet did not open, since the steps after it work on that sheet and
    // tracing() is dereferenced further down.
    ASSERT_NE(child.tracing(), nullptr);
    EXPECT_TRUE(child.sees("MainGame/number/20.png")) << "20 characters to go";
    child.press("MainGame/start_up.png");
    // The twenty rounds match the 20 shown on the counter. Every one is traced well and must bring
    // up the w5 picture; readability is checked once, on the first sheet.
    for (int k = 0; k < 20; ++k) {
        child.traceCharacter(true);
        EXPECT_TRUE(child.sees("MainGame/w5.png")) << "character " << k + 1;
        if (k == 0) child.expectReadable("tracing sheet");
    }
    child.host.advance(2.1);
    ASSERT_NE(child.find("ScoreView"), nullptr);
    EXPECT_EQ(child.goldStars(), 5);
    EXPECT_EQ(child.heard("playEffect", "Music/win.mp3"), 1);

    child.press("ScoreView/button/reStart_up.png", 0.5);
    ASSERT_NE(child.tracing(), nullptr);
    EXPECT_EQ(child.find("ScoreView"), nullptr);
    // A count carried over from the twenty characters just traced would show here.
    EXPECT_EQ(child.tracing()->passedCount, 0) << "a fresh sheet";
    child.press("MainGame/start_up.png");
    // Five characters traced well and fifteen badly are too few for a pass: the score view must
    // show the failure picture and play its sound once.
    for (int k = 0; k < 20; ++k) child.traceCharacter(k < 5);
    child.host.advance(2.1);
    EXPECT_TRUE(child.sees("ScoreView/failure.png"));
    EXPECT_EQ(child.heard("playEffect", "Music/fall.mp3"), 1);
    child.press("ScoreView/button/backHome_up.png", 1.5);
    child.waitForMainMenu();
    EXPECT_TRUE(child.errors.empty()) << child.errors.front();
}

// Every lesson from its button to free writing on the grid.
TEST_P(Playthrough, EveryLessonToFreeWritingAndHome) {
    Child child(GetParam());
    ASSERT_TRUE(child.launched);
    child.waitForMainMenu();
    child.press("comFiles/jiangjieUp.png", 0.5);
    ASSERT_NE(child.find("JiagouLayer"), nullptr);
    child.expectReadable("lesson explanation");
    child.press("comFiles/cancleUp.png");
    for (const char* stem : {"xin", "fei", "ge", "shao", "ren"}) {
        child.press(std::string("JiagouImage/") + stem + "Up.png");
        // Exactly one start per narration; each stem has a sound file of its own, so the count is
        // not mixed with another lesson's.
        EXPECT_EQ(child.heard("playBackgroundMusic", std::string("JiagouImage/") + stem + ".mp3"),
                  1)
            << stem;
        const std::string whole = std::string("JiagouImage/") + stem + "/" + stem + ".png";
        engine::Node* prompt = nullptr;
        bool wholeShown = false;
        // Goes frame by frame because the whole character may be on screen only for a while before
        // the prompt appears; wholeShown keeps the sighting. The limit is 5400 frames, 90 s at 60
        // frames a second, so a missing prompt ends the wait instead of hanging the test.
        for (int frame = 0; frame < 90 * 60 && !prompt; ++frame) {
            child.host.step();
            wholeShown = wholeShown || child.sees(whole);
            prompt = child.host.findByTag(JiagouLayer::kPromptTag);
        }
        ASSERT_NE(prompt, nullptr) << stem << ": no prompt";
        EXPECT_EQ(dynamic_cast<engine::Label*>(prompt)->text(), "快来试写一下吧！");
        child.expectReadable(std::string("lesson ") + stem + ", its end");
        EXPECT_TRUE(wholeShown) << stem << ": the whole character was never shown";
        EXPECT_TRUE(child.find<JiagouLayer>("JiagouLayer")->isTouchEnabled()) << "free writing";
        child.host.drag({{500, 300}, {560, 340}, {620, 300}});
        child.host.advance(5.5);  // the prompt fades away
        // The next lesson looks for its prompt under the same tag. One left over from this lesson
        // would be found on the first frame and end that search before the character was shown.
        EXPECT_EQ(child.host.findByTag(JiagouLayer::kPromptTag), nullptr);
    }
    child.press("MainGame/back_up.png", 1.5);
    child.waitForMainMenu();
    EXPECT_TRUE(child.errors.empty()) << child.errors.front();
}

// Both levels of one style: every piece taken and dragged, the model shown on
// finish, and all twenty characters to the end-of-set message.
TEST_P(Playthrough, PuzzleBothLevelsToTheEndOfTheSet) {
    Child child(GetParam());
    ASSERT_TRUE(child.launched);
    child.waitForMainMenu();
    child.press("comFiles/jianghuUp.png", 0.5);
    ASSERT_NE(child.find("PinziScene"), nullptr);
    EXPECT_GE(child.heard("playBackgroundMusic", "Music/pinMusic.mp3"), 1);
    child.press("comFiles/cancleUp.png");
    // The profile's value picks the style, and the remainder keeps the index within 0 to 5. The
    // same style serves both levels.
    const StyleIdentity& style = kStyleTable[static_cast<std::size_t>(GetParam()) % 6];
    child.press(std::string(style.buttonUp));
    for (const char* level : {"PinziGame/rongyiUp.png", "PinziGame/nanduUp.png"}) {
        child.press(level);
        int dragged = 0;
        for (int k = 0; k < 20; ++k) {
            int taken = 0;
            // Piece buttons are looked up by consecutive tags from 1, and the first tag with no
            // node ends the loop. The number taken then bounds the search for placed pieces below.
            for (int piece = 1; child.host.findByTag(PinziScene::kPieceButtonTag + piece);
                 ++piece) {
                child.host.tapNode(child.host.findByTag(PinziScene::kPieceButtonTag + piece));
                child.host.advance(0.1);
                ++taken;
            }
            child.host.advance(2.5);
            for (int n = 1; n <= taken; ++n) {
                auto* piece = dynamic_cast<SpriteTouch*>(
                    child.host.findByTag(PinziScene::kPlacedPieceTag + n));
                Vec2 at;
                // A piece that is absent or has no painted point is passed over here; the total in
                // dragged decides at the end of the level whether enough of them moved.
                if (!piece || !Child::paintedPoint(piece, at)) continue;
                const Vec2 before = piece->getPosition();
                child.host.drag({at, at + Vec2{30, -20}});
                dragged += piece->getPosition() != before;
            }
            EXPECT_GT(taken, 1) << level << " character " << k + 1;
            child.press("comFiles/finishUp.png");
            child.press("PinziGame/nextUp.png");
        }
        // The twentieth press of the next button leads here instead of to another character.
        EXPECT_NE(child.host.findByTag(PinziScene::kEndOfSetTag), nullptr) << level;
        child.host.advance(0.5);  // fading in over the last character's model
        child.expectReadable(std::string("puzzle, the end of the set, ") + level);
        // Twenty characters of two or more pieces give at least 40 chances to drag, so this asks
        // for just over half of that minimum and leaves room for the pieces passed over.
        EXPECT_GT(dragged, 20) << level;
        child.host.advance(2.5);
    }
    child.press("MainGame/back_up.png", 1.5);
    child.waitForMainMenu();
    EXPECT_TRUE(child.errors.empty()) << child.errors.front();
}

// DeviceProfile::Other is left out, so each Playthrough test runs three times.
INSTANTIATE_TEST_SUITE_P(Profiles, Playthrough,
                         testing::Values(DeviceProfile::Android, DeviceProfile::iPhone,
                                         DeviceProfile::iPad),
                         profileName);

// One calligraphy run per style, the styles spread over the profiles: chosen
// in the chapter menu, every character brushed through its map's checkpoints,
// five stars, and home.
struct StyleCase {
    StyleIdentity style;
    DeviceProfile profile;
};

class CalligraphyPlaythrough : public testing::TestWithParam<StyleCase> {};

TEST_P(CalligraphyPlaythrough, EveryCharacterThroughItsCheckpointsToFiveStarsAndHome) {
    Child child(GetParam().profile);
    ASSERT_TRUE(child.launched);
    child.waitForMainMenu();
    child.press("comFiles/xieziUp.png");
    child.press(std::string(GetParam().style.buttonUp), 1.2);
    ASSERT_NE(child.calligraphy(), nullptr);
    // The chosen style is kept in the shared GameManage object; reading it back shows that the
    // button set what the table lists for it.
    EXPECT_EQ(GameManage::getInstence()->selectedStyle, GetParam().style.selectedStyle);
    EXPECT_GE(child.heard("playBackgroundMusic", "Music/dabeizhou.mp3"), 1);
    child.press("MainGame/start_up.png");
    child.expectReadable("calligraphy sheet, " + std::string(GetParam().style.stem));
    for (int k = 0; k < 20; ++k) {
        child.brushCharacter();
        EXPECT_TRUE(child.sees("MainGame/w5.png")) << "character " << k + 1;
    }
    child.host.advance(2.1);
    ASSERT_NE(child.find("ScoreView"), nullptr);
    EXPECT_EQ(child.goldStars(), 5);
    child.press("ScoreView/button/backHome_up.png", 1.5);
    child.waitForMainMenu();
    EXPECT_TRUE(child.errors.empty()) << child.errors.front();
}

// Pairs each style with one profile instead of with all three, which keeps it to one long run per
// style. Index 0 goes to Android, 1 to iPhone, 2 to iPad and 3 to Android again.
std::vector<StyleCase> styleCases() {
    const DeviceProfile profiles[] = {DeviceProfile::Android, DeviceProfile::iPhone,
                                      DeviceProfile::iPad};
    std::vector<StyleCase> cases;
    for (std::size_t i = 0; i < kStyleTable.size(); ++i)
        cases.push_back({kStyleTable[i], profiles[i % 3]});
    return cases;
}

// The stem becomes the test's name suffix, so the stems have to be unique and made of letters,
// digits or underscores, as GoogleTest requires.
INSTANTIATE_TEST_SUITE_P(Styles, CalligraphyPlaythrough, testing::ValuesIn(styleCases()),
                         [](const testing::TestParamInfo<StyleCase>& param) {
                             return std::string(param.param.style.stem);
                         });

}  // namespace
}  // namespace e2e
