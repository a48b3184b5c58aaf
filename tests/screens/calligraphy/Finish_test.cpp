// Finishing characters on the calligraphy sheet: the grade by the share of
// checkpoints passed, the thumbnail and its place in the strip, the mark and
// the firework, the 3 s pause before the next clock, and presses that must
// change nothing.
#include <gtest/gtest.h>

#include <algorithm>
#include <regex>
#include <string>

#include "CalligraphyHarness.h"
#include "engine/render/TextureCache.h"

namespace calligraphy_test {
namespace {

// From the lowest grade to the best.
const char* const kGradePictures[] = {"MainGame/w1.png", "MainGame/w2.png", "MainGame/w3.png",
                                      "MainGame/w5.png"};

// Gives one entry for each grade sprite on stage, so comparing with a one-element list also rules
// out a second grade or the same one shown twice.
std::vector<std::string> gradesShown(const CalligraphyHarness& h) {
    std::vector<std::string> shown;
    for (const char* picture : kGradePictures) {
        for (int i = 0; i < h.count(picture); ++i) shown.push_back(picture);
    }
    return shown;
}

struct GradeCase {
    int character;  // of the grading map: 0 has 20 checkpoints, 1 has 25
    int hits;
    const char* picture;
    bool perfect;
};

class GradeTest : public ::testing::TestWithParam<GradeCase> {};

// With 20 checkpoints the grade changes between 11 and 12 hits (0.55 and 0.6), 15 and 16 (0.75 and
// 0.8), and 19 and 20 (0.95 and 1). With 25 it changes between 23 and 24 (0.92 and 0.96). Single
// precision matters at 19 of 20: as a float that is about 0.94999999, just under 0.95.
TEST_P(GradeTest, TheShareOfCheckpointsPassedInSinglePrecisionChoosesTheGrade) {
    const GradeCase c = GetParam();
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan, kGradingMap);
    h.start();
    // The second character is reached only by finishing the first, whose own grade stays up for
    // 2.5 s; 2.6 s clears it so that it is not mistaken for the one under test.
    if (c.character == 1) {
        h.writeCharacter(0);
        h.host.advance(2.6);
    }
    ASSERT_TRUE(gradesShown(h).empty());
    h.writeCharacter(c.hits);
    EXPECT_EQ(gradesShown(h), std::vector<std::string>{c.picture});
    const engine::Node* grade = h.shown(c.picture);
    ASSERT_TRUE(grade);
    EXPECT_EQ(grade->getPosition(), (Vec2{568, 400}));
    EXPECT_EQ(grade->getZOrder(), 3);
    // The count follows the best grade, not a full chain: 24 of 25 is counted too.
    EXPECT_EQ(sheet->perfectCount, c.perfect ? 1 : 0);
    // 2.4 s and then 2.6 s after the press, one on each side of the 2.5 s the grade is shown.
    h.host.advance(2.4);
    EXPECT_TRUE(h.shown(c.picture));
    h.host.advance(0.2);
    EXPECT_TRUE(gradesShown(h).empty()) << "gone after 2.5 s";
}

INSTANTIATE_TEST_SUITE_P(Thresholds, GradeTest,
                         ::testing::Values(GradeCase{0, 11, "MainGame/w1.png", false},
                                           GradeCase{0, 12, "MainGame/w2.png", false},
                                           GradeCase{0, 15, "MainGame/w2.png", false},
                                           GradeCase{0, 16, "MainGame/w3.png", false},
                                           GradeCase{0, 19, "MainGame/w3.png", false},
                                           GradeCase{0, 20, "MainGame/w5.png", true},
                                           GradeCase{1, 23, "MainGame/w3.png", false},
                                           GradeCase{1, 24, "MainGame/w5.png", true}));

TEST(Sheet, ACreatedSheetShowsTheFirstCharacterAndWaitsForTheStartButton) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan);
    const auto& log = h.audio->log();
    const auto music = std::find_if(log.begin(), log.end(), [](const engine::AudioEvent& e) {
        return e.call == "playBackgroundMusic";
    });
    ASSERT_NE(music, log.end());
    EXPECT_EQ(music->path, "Music/dabeizhou.mp3");
    EXPECT_TRUE(music->loop);
    EXPECT_TRUE(h.shown("MainGame/number/20.png"));
    EXPECT_EQ(h.host.findByTag(WritingFrame::kTimeLabelTag)->text(), "50.00");
    EXPECT_TRUE(h.shown("MainGame/start_up.png"));
    EXPECT_TRUE(h.host.findByClass("PauseLayer"));
    EXPECT_FALSE(sheet->isTouchEnabled());
    EXPECT_EQ(sheet->perfectCount, 0);
    EXPECT_EQ(sheet->thumbnailSlot, 1);
    // The ink lies over the model, the mat and the page under both.
    EXPECT_LT(sheet->writingMat->getZOrder(), 0);
    // The position in the child list stands for the drawing order here: the map comes before the
    // canvas, the page before the mat.
    const auto& children = sheet->getChildren();
    const auto at = [&](const engine::Node* node) {
        return std::find(children.begin(), children.end(), node) - children.begin();
    };
    EXPECT_LT(at(sheet->tileMap.get()), at(sheet->canvas.get()));
    EXPECT_LT(at(sheet->pageBackground), at(sheet->writingMat));
    // Nothing moves before the start press.
    h.host.advance(5);
    EXPECT_EQ(h.host.findByTag(WritingFrame::kTimeLabelTag)->text(), "50.00");
}

// An early press on an empty page must not use up the character: the index, the strip and the
// visible layer stay as they were.
TEST(Finish, WithNothingWrittenAndTimeLeftOnlyTheSoundPlays) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan, kGradingMap);
    h.start();
    // Forgets the sounds of opening and starting, so the count below belongs to this press alone.
    h.audio->clearLog();
    h.finish();
    EXPECT_EQ(h.effectsPlayed("Music/finish.mp3"), 1);
    EXPECT_EQ(sheet->wordIndex, 0);
    EXPECT_TRUE(gradesShown(h).empty());
    EXPECT_EQ(h.countPrefix("image-"), 0);
    EXPECT_TRUE(sheet->wordLayers[0]->isVisible());
}

TEST(Finish, AfterTheTimeRanOutAnUnwrittenCharacterGetsTheLowestGrade) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan, kGradingMap);
    h.start();
    // A little over the 50 s on the clock, so that it has surely reached zero.
    h.host.advance(50.2);
    EXPECT_EQ(h.host.findByTag(WritingFrame::kTimeLabelTag)->text(), "0.00");
    EXPECT_FALSE(sheet->isTouchEnabled());
    h.finish();
    EXPECT_EQ(gradesShown(h), std::vector<std::string>{"MainGame/w1.png"});
    // With no time left the press is accepted though nothing was written, and the sheet moves on
    // at once: next layer, its 25 checkpoints and a full clock, all before another frame is
    // stepped.
    EXPECT_EQ(sheet->wordIndex, 1);
    EXPECT_FALSE(sheet->wordLayers[0]->isVisible());
    EXPECT_TRUE(sheet->wordLayers[1]->isVisible());
    EXPECT_EQ(sheet->checkpointCount, 25);
    EXPECT_EQ(h.host.findByTag(WritingFrame::kTimeLabelTag)->text(), "50.00");
}

TEST(Finish, ACharacterWithoutCheckpointsGetsTheMarkButNoGrade) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan, kGradingMap);
    h.start();
    // Two characters are finished to get to the third, the one without checkpoints. The first
    // gives the single perfect count expected at the end, and the wait lets the second one's grade
    // disappear.
    h.writeCharacter(20);
    h.writeCharacter(0);
    h.host.advance(2.6);
    ASSERT_EQ(sheet->checkpointCount, 0);
    // Counted beforehand because the first character, a full chain, has left its own mark on the
    // sheet.
    const int marks = h.count("MainGame/goodWord.png");
    const int bursts = h.count("MainGame/firework.plist");
    h.writeCharacter(0);
    EXPECT_EQ(h.count("MainGame/goodWord.png"), marks + 1);
    EXPECT_EQ(h.count("MainGame/firework.plist"), bursts + 1);
    EXPECT_TRUE(gradesShown(h).empty());
    // With no checkpoints the chain counts as complete, which earns the mark, but there is no
    // share to grade and so nothing is added to the perfect count.
    EXPECT_EQ(sheet->perfectCount, 1);
}

TEST(Finish, ThePageShrinksIntoTheStripInTwoColumnsWithMarksForFullChains) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan);
    h.start();
    const std::regex key("image-\\d{14}\\.jpg");
    // Earlier pages stay in the strip, so the new one is found as the only "image-" sprite not yet
    // listed here.
    std::vector<engine::Node*> pages;
    // Strip at (181, 320), 125 x 378: rows at y = 529 - 38 s, the left
    // column at x = 148.5 (mark 168.5), the right one at 203.5 (223.5).
    for (int slot = 1; slot <= 20; ++slot) {
        // One full chain in each column, to check both places a mark can take.
        const bool full = slot == 1 || slot == 11;
        const int marks = h.count("MainGame/goodWord.png");
        const int before = h.countPrefix("image-");
        // One checkpoint missed: no mark, however good the grade.
        h.writeCharacter(full ? sheet->checkpointCount : sheet->checkpointCount - 1);
        ASSERT_EQ(h.countPrefix("image-"), before + 1);
        engine::Node* page = nullptr;
        for (engine::Node* node : hosts::findAllByClass(h.host.root(), "Sprite")) {
            if (node->picture().rfind("image-", 0) == 0 &&
                std::find(pages.begin(), pages.end(), node) == pages.end()) {
                page = node;
            }
        }
        ASSERT_TRUE(page);
        pages.push_back(page);
        EXPECT_TRUE(std::regex_match(page->picture(), key)) << page->picture();
        EXPECT_EQ(page->getContentSize(), sheet->writingMat->getContentSize());
        EXPECT_LT(page->getPosition().distance({568, 320}), 6) << "starts over the mat";
        EXPECT_EQ(h.count("MainGame/goodWord.png"), marks + (full ? 1 : 0)) << slot;
        // Long enough for the page to arrive in the strip, and still short of the 3 s after which
        // the next clock starts.
        h.host.advance(2.05);
        const bool left = slot <= 10;
        // Slots 1 and 11 both sit at 491, slots 10 and 20 at 149: the second column starts again
        // at the top.
        const float y = 529 - 38.0f * static_cast<float>(left ? slot : slot - 10);
        EXPECT_NEAR(page->getPositionX(), left ? 148.5f : 203.5f, 1e-3) << slot;
        EXPECT_NEAR(page->getPositionY(), y, 1e-3) << slot;
        EXPECT_NEAR(page->getScale(), 0.06f, 1e-6);
        if (full) {
            const auto all = hosts::findAllByPicture(h.host.root(), "MainGame/goodWord.png");
            // Relies on the newest mark being the last one the search returns.
            EXPECT_EQ(all.back()->getPosition(), (Vec2{left ? 168.5f : 223.5f, y}));
            EXPECT_EQ(all.back()->getOpacity(), 255);
            EXPECT_TRUE(all.back()->isVisible());
        }
    }
}

TEST(Finish, TheNextClockStartsThreeSecondsLaterWithTheFinishButtonHeldOffUntilThen) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan);
    h.start();
    h.writeCharacter(3);
    EXPECT_FALSE(sheet->isTouchEnabled());
    // The clock already shows its full time but must not tick during the pause.
    EXPECT_FALSE(sheet->isScheduled(&WritingFrame::updateTime));
    EXPECT_EQ(h.host.findByTag(WritingFrame::kTimeLabelTag)->text(), "50.00");
    // Frames until the finish button is switched off, and until the clock
    // lets the child write again.
    int disabledAt = -1, writableAt = -1;
    // Notes the first frame at which each change is seen. The limit of 240 frames, 4 s at 60 a
    // second, ends the loop if the sheet never becomes writable; writableAt then stays -1 and the
    // checks below fail.
    for (int frame = 1; frame <= 240 && writableAt < 0; ++frame) {
        h.host.step();
        if (disabledAt < 0 && !sheet->finishMenu->isEnabled()) disabledAt = frame;
        if (sheet->isTouchEnabled()) writableAt = frame;
    }
    EXPECT_NEAR(disabledAt, 180, 1);
    // The button goes off first and writing opens one to three frames later, by which time the
    // button is on again.
    EXPECT_GT(writableAt, disabledAt);
    EXPECT_LE(writableAt, disabledAt + 3);
    EXPECT_TRUE(sheet->finishMenu->isEnabled());
}

TEST(Finish, RemindersComeAfterTheSecondFifthAndEighthCharacter) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan);
    h.start();
    const char* const cards[] = {"MainGame/theWord4.png", "MainGame/theWord9.png",
                                 "MainGame/theWord14.png"};
    // Index of the card due next; it advances only after a card was seen, so the second card is
    // expected after the fifth character.
    int card = 0;
    for (int finished = 1; finished <= 9; ++finished) {
        h.writeCharacter(0);
        ASSERT_EQ(sheet->wordIndex, finished);
        const bool due = finished == 2 || finished == 5 || finished == 8;
        for (int k = 0; k < 3; ++k) {
            // Checks the two other cards as well: neither an old card nor a coming one may be on
            // stage.
            EXPECT_EQ(h.shown(cards[k]) != nullptr, due && k == card) << finished << " " << k;
        }
        if (due) ++card;
        // Outlasts the card, which must be gone when the next character is finished.
        h.host.advance(3.1);
    }
}

TEST(Finish, AfterTheLastCharacterNoClockAndFurtherPressesChangeNothing) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan, kGradingMap);
    h.start();
    // Full chains for the 20 and 25 checkpoints give the two perfect counts; the third character
    // has none to pass and adds nothing.
    h.writeCharacter(20);
    h.writeCharacter(25);
    h.writeCharacter(0);
    ASSERT_EQ(sheet->wordIndex, 3);
    EXPECT_TRUE(sheet->wordLayers[2]->isVisible()) << "the last character stays";
    // A quarter of the way to the score screen, so the two presses below fall inside its delay.
    h.host.advance(0.5);
    EXPECT_FALSE(sheet->isScheduled(&WritingFrame::countDown));
    EXPECT_FALSE(sheet->isTouchEnabled());
    const int pages = h.countPrefix("image-");
    const int marks = h.count("MainGame/goodWord.png");
    h.audio->clearLog();
    h.finish();
    h.finish();
    EXPECT_EQ(sheet->wordIndex, 3);
    EXPECT_EQ(sheet->perfectCount, 2);
    EXPECT_EQ(h.countPrefix("image-"), pages);
    EXPECT_EQ(h.count("MainGame/goodWord.png"), marks);
    EXPECT_FALSE(h.host.findByClass("ScoreView"));
    // Brings the time since the last accepted finish to 2.05 s; the extra presses must not have
    // started the delay again.
    h.host.advance(1.55);
    ASSERT_TRUE(h.host.findByClass("ScoreView")) << "2 s after the last finish";
    EXPECT_EQ(h.host.findByClass("ScoreView")->getZOrder(), 10);
    // 2 perfect of 3 is 0.67: four stars.
    EXPECT_EQ(h.resultShown(), 4);
}

TEST(Finish, LeavingTheSheetEmptiesTheTextureCache) {
    CalligraphyHarness h;
    h.open(kYan, kGradingMap);
    h.start();
    h.writeCharacter(3);
    // Makes sure there is a thumbnail and a filled cache to begin with, or an empty cache at the
    // end would prove nothing.
    EXPECT_NE(h.countPrefix("image-"), 0);
    EXPECT_GT(engine::TextureCache::instance().size(), 0u);
    engine::Director::instance().replaceScene(engine::Scene::create());
    // Steps frames so that the scene change is carried out and the old sheet is gone before the
    // cache is looked at.
    h.host.step(2);
    EXPECT_EQ(engine::TextureCache::instance().size(), 0u);
}

}  // namespace
}  // namespace calligraphy_test
