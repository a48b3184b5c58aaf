// Whole calligraphy runs: the number of perfect characters decides the
// score screen's result; every style is played from the chapter menu to the
// score screen and its restart; a run that writes nothing ends in failure.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CalligraphyHarness.h"
#include "app/state/GameManage.h"
#include "screens/menu/StyleTable.h"
#include "tests/screens/menu/GameOnStage.h"

namespace calligraphy_test {
namespace {

// One row of the threshold table: writing this many of the twenty characters perfectly must lead
// to this result on the score screen.
struct ResultCase {
    int perfect;  // of 20
    int result;   // stars, -1 failure
};

class ResultTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ResultTest, PerfectCharactersOfTwentyChooseTheResult) {
    const ResultCase c = GetParam();
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan);
    h.start();
    // The rest through half their checkpoints.
    for (int index = 0; index < 20; ++index) {
        // The first c.perfect characters get all their checkpoints and the rest half, rounded
        // down. For the row {4, 3}, indexes 0 to 3 are written in full and 4 to 19 halfway.
        // checkpointCount is read on each pass, before the character is written, because it
        // belongs to the current one.
        h.writeCharacter(index < c.perfect ? sheet->checkpointCount : sheet->checkpointCount / 2);
    }
    // Checked before the score screen, so that a wrong tally can be told from a wrong threshold.
    EXPECT_EQ(sheet->perfectCount, c.perfect);
    // The score screen must still be absent 1.9 s after the last character and present at 2.05 s.
    // The other runs wait 2.05 s in one go.
    h.host.advance(1.9);
    EXPECT_FALSE(h.host.findByClass("ScoreView"));
    h.host.advance(0.15);
    ASSERT_TRUE(h.host.findByClass("ScoreView"));
    EXPECT_EQ(h.resultShown(), c.result);
}

// The rows stand on both sides of each step: 3 and 4, 9 and 10, 15 and 16. Moving a threshold by
// one character therefore breaks a row. 20 covers the top end.
INSTANTIATE_TEST_SUITE_P(Thresholds, ResultTest,
                         ::testing::Values(ResultCase{3, -1}, ResultCase{4, 3}, ResultCase{9, 3},
                                           ResultCase{10, 4}, ResultCase{15, 4}, ResultCase{16, 5},
                                           ResultCase{20, 5}));

struct StyleRunCase {
    StyleIdentity style;
    engine::DeviceProfile profile;  // one that opens on the main menu
};

// The game launched as on a device, the style chosen in the chapter menu.
class StyleRun : public ::testing::TestWithParam<StyleRunCase> {
protected:
    // Returns void because the ASSERT macros need it; a failed one leaves this helper, not the
    // test that called it.
    void openFromChapterMenu() {
        ASSERT_TRUE(game.launched);
        game.host.step(5);
        ASSERT_TRUE(game.tapPicture("comFiles/xieziUp.png"));
        game.host.step();
        ASSERT_TRUE(game.tapPicture(std::string(GetParam().style.buttonUp)));
        game.host.step();
        ASSERT_TRUE(player.sheet());
        EXPECT_EQ(GameManage::getInstence()->selectedStyle, GetParam().style.selectedStyle);
    }
    // Every character written through every checkpoint its map gives.
    void writeEveryCheckpoint() {
        AddWordScene* sheet = player.sheet();
        const auto& groups = sheet->tileMap->objectGroups();
        // The loop below indexes both the groups and the word layers up to 19, so the count is
        // settled first.
        ASSERT_EQ(groups.size(), 20u);
        for (int index = 0; index < 20; ++index) {
            ASSERT_TRUE(player.waitUntilWritable()) << index;
            ASSERT_TRUE(sheet->wordLayers[index]->isVisible());
            for (const engine::ValueMap& object : groups[index]->objects()) {
                // Checkpoints are stored relative to the map, so the map's origin is added to get
                // the point to brush.
                player.brushAt(sheet->mapOrigin +
                               Vec2{static_cast<float>(object.at("x").asNumber()),
                                    static_cast<float>(object.at("y").asNumber())});
            }
            // Compared before finish(), while the counts still describe this character.
            EXPECT_EQ(sheet->hitCount, sheet->checkpointCount) << "character " << index + 1;
            player.finish();
            EXPECT_TRUE(player.shown("MainGame/w5.png")) << "character " << index + 1;
        }
        EXPECT_EQ(sheet->perfectCount, 20);
    }

    // Declared before the player, which is built on this game's host: members are constructed in
    // this order and destroyed in reverse.
    GameOnStage game{GetParam().profile};
    SheetPlayer player{game.host};
};

TEST_P(StyleRun, FollowingEveryCheckpointEndsInFiveStarsAndRestartsFresh) {
    openFromChapterMenu();
    player.start();
    writeEveryCheckpoint();
    EXPECT_EQ(player.countPrefix("image-"), 20);
    EXPECT_EQ(player.count("MainGame/goodWord.png"), 20);
    game.host.advance(2.05);
    ASSERT_EQ(player.resultShown(), 5);

    // Kept for its address alone; after the restart it is compared but not read through.
    AddWordScene* before = player.sheet();
    ASSERT_TRUE(game.tapPicture("ScoreView/button/reStart_up.png"));
    game.host.step(3);
    AddWordScene* again = player.sheet();
    ASSERT_TRUE(again);
    EXPECT_NE(again, before);
    EXPECT_FALSE(game.host.findByClass("ScoreView"));
    EXPECT_EQ(again->wordIndex, 0);
    EXPECT_EQ(again->perfectCount, 0);
    EXPECT_EQ(again->thumbnailSlot, 1);
    // These two are not members of the sheet, so a new sheet alone would not prove them reset.
    EXPECT_EQ(nextLayer, 1);
    EXPECT_EQ(nextCheckpoint, 1);
    EXPECT_EQ(player.countPrefix("image-"), 0);
    EXPECT_TRUE(again->wordLayers[0]->isVisible());
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// Every style once on the iPhone, then entries 0 and 3 of the table again on the iPad.
std::vector<StyleRunCase> styleRuns() {
    std::vector<StyleRunCase> runs;
    for (const StyleIdentity& style : kStyleTable) {
        runs.push_back({style, engine::DeviceProfile::iPhone});
    }
    // The other design size: 1024 x 768 and the iPad's own pictures.
    runs.push_back({kStyleTable[0], engine::DeviceProfile::iPad});
    runs.push_back({kStyleTable[3], engine::DeviceProfile::iPad});
    return runs;
}

INSTANTIATE_TEST_SUITE_P(Styles, StyleRun, ::testing::ValuesIn(styleRuns()),
                         [](const ::testing::TestParamInfo<StyleRunCase>& param) {
                             // Test names must be unique within the suite, and entries 0 and 3 run
                             // twice, hence the suffix.
                             return std::string(param.param.style.stem) +
                                    (param.param.profile == engine::DeviceProfile::iPad ? "_iPad"
                                                                                        : "");
                         });

TEST(IdleRun, WritingNothingAndWaitingOutEveryClockEndsInFailure) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(6);
    h.start();
    for (int index = 0; index < 20; ++index) {
        ASSERT_TRUE(h.waitUntilWritable());
        // Just past 50 s, the label must have stopped at zero instead of running below it.
        h.host.advance(50.05);
        ASSERT_EQ(h.host.findByTag(WritingFrame::kTimeLabelTag)->text(), "0.00");
        h.finish();
        EXPECT_TRUE(h.shown("MainGame/w1.png")) << index;
    }
    EXPECT_EQ(sheet->perfectCount, 0);
    // An unwritten character still leaves its picture on the sheet, but earns no goodWord mark.
    EXPECT_EQ(h.countPrefix("image-"), 20);
    EXPECT_EQ(h.count("MainGame/goodWord.png"), 0);
    h.host.advance(2.05);
    EXPECT_EQ(h.resultShown(), -1);
    EXPECT_EQ(h.effectsPlayed("Music/fall.mp3"), 1);
}

}  // namespace
}  // namespace calligraphy_test
