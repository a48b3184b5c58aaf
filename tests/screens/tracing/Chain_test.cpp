// The checkpoint chain of the tracing sheet: where the checkpoints lie, the
// squares around them, and that they can only be passed in writing order.
#include <gtest/gtest.h>

#include "tests/screens/writing/WritingHarness.h"

namespace writing_test {
namespace {

// Drives the tracing sheet through a WritingHarness and reads checkpoints, chainFlags and
// chainCount straight from the scene. A test opens the sheet, starts it where strokes are needed,
// sends strokes built from checkpoint positions and then compares the flags and the count. The
// positions are read from the live sheet, so a test that moves a checkpoint before its stroke
// touches the moved one. Flags and count carry over from one stroke to the next, so the order of
// strokes within a test matters.
Vec2 checkpoint(const MainGameScene* sheet, int k) { return sheet->checkpoints[k]; }

// `first` is half the screen size plus the first character's offset 0, (-53.989, 141.700). On 1136
// x 640 that is 568 - 53.989 = 514.011 and 320 + 141.700 = 461.700.
struct PlacementCase {
    engine::DeviceProfile profile;
    engine::Size size;
    Vec2 first;
};

class CheckpointPlacementTest : public ::testing::TestWithParam<PlacementCase> {};

TEST_P(CheckpointPlacementTest, OffsetsBecomeScreenPointsAroundTheCentre) {
    const PlacementCase c = GetParam();
    WritingHarness h(c.profile, c.size);
    MainGameScene* sheet = h.openTracing();
    ASSERT_TRUE(sheet);
    EXPECT_NEAR(sheet->checkpoints[0].x, c.first.x, 1e-3);
    EXPECT_NEAR(sheet->checkpoints[0].y, c.first.y, 1e-3);
    for (int k = 0; k < 20; ++k) {
        // The comparison is exact: the sum is made in double and narrowed to float once. Narrowing
        // the offset before adding could change the last bit and fail here.
        EXPECT_EQ(sheet->checkpoints[k].x,
                  static_cast<float>(c.size.width / 2.0 + characterTable[0].offsets[k][0]));
        EXPECT_EQ(sheet->checkpoints[k].y,
                  static_cast<float>(c.size.height / 2.0 + characterTable[0].offsets[k][1]));
    }
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, CheckpointPlacementTest,
    ::testing::Values(
        PlacementCase{engine::DeviceProfile::Android, {1136, 640}, {514.011f, 461.700f}},
        PlacementCase{engine::DeviceProfile::iPad, {1024, 768}, {458.011f, 525.700f}}));

struct SquareCase {
    engine::DeviceProfile profile;
    int checkpoint;  // 0 or 9
    float offset;    // on both axes, away from the checkpoint
    bool hit;
};

class CheckpointSquareTest : public ::testing::TestWithParam<SquareCase> {};

// The square's half side is 15 (10 on the iPad), 25 (20) for checkpoint 9;
// differences are truncated toward zero first, so 15.9 still hits.
TEST_P(CheckpointSquareTest, AHitIsWithinTheTruncatedSquare) {
    const SquareCase c = GetParam();
    const engine::Size size = c.profile == engine::DeviceProfile::iPad ? engine::Size{1024, 768}
                                                                       : engine::Size{1136, 640};
    WritingHarness h(c.profile, size);
    MainGameScene* sheet = h.openTracing();
    h.start();
    std::vector<Vec2> stroke;
    // Checkpoint 9 can only be raised after 0 to 8, so the stroke passes those first. For
    // checkpoint 0 the loop adds nothing.
    for (int k = 0; k < c.checkpoint; ++k) stroke.push_back(checkpoint(sheet, k));
    // The last point is off by the same amount on both axes. On Android 15.9 truncates to 15 and
    // hits checkpoint 0, while 16.0 stays 16 and misses.
    stroke.push_back(checkpoint(sheet, c.checkpoint) - Vec2{c.offset, c.offset});
    h.strokeThrough(stroke);
    EXPECT_EQ(sheet->chainFlags[c.checkpoint], c.hit ? 1 : 0);
    // A miss must leave the earlier run standing: for checkpoint 9 the count is 10 after a hit and
    // 9 after a miss.
    EXPECT_EQ(sheet->chainCount, c.checkpoint + (c.hit ? 1 : 0));
}

using P = engine::DeviceProfile;
INSTANTIATE_TEST_SUITE_P(Squares, CheckpointSquareTest,
                         ::testing::Values(SquareCase{P::Android, 0, 15.9f, true},
                                           SquareCase{P::Android, 0, 16.0f, false},
                                           SquareCase{P::Android, 9, 25.9f, true},
                                           SquareCase{P::Android, 9, 26.0f, false},
                                           SquareCase{P::iPad, 0, 10.9f, true},
                                           SquareCase{P::iPad, 0, 11.0f, false},
                                           SquareCase{P::iPad, 9, 20.9f, true},
                                           SquareCase{P::iPad, 9, 21.0f, false}));

TEST(CheckpointChain, CheckpointsCountOnlyInWritingOrder) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    h.strokeThrough({checkpoint(sheet, 0), checkpoint(sheet, 1), checkpoint(sheet, 3)});
    EXPECT_EQ(sheet->chainCount, 2);
    EXPECT_EQ(sheet->chainFlags[3], 0) << "3 before 2 does not count";
    // A new stroke carries on the run of the last one. Checkpoint 2 closes the gap, and 3 has to
    // be touched again because its first touch was not remembered.
    h.strokeThrough({checkpoint(sheet, 2), checkpoint(sheet, 3)});
    EXPECT_EQ(sheet->chainCount, 4);
    h.strokeThrough({checkpoint(sheet, 1)});
    EXPECT_EQ(sheet->chainCount, 4) << "going back inside the run changes nothing";
    EXPECT_TRUE(sheet->hasDrawn);
}

TEST(CheckpointChain, AFastStrokeThatJumpsASquareLeavesItAndEveryLaterFlagDown) {
    // Each pass builds its own harness, so the slow stroke's flags cannot help the fast one.
    for (bool fast : {false, true}) {
        WritingHarness h;
        MainGameScene* sheet = h.openTracing();
        h.start();
        // From checkpoint 1 straight through checkpoint 2 and on to a point
        // beyond it; a slow finger reports a location inside 2's square, a
        // fast one only the two ends.
        const Vec2 c2 = checkpoint(sheet, 2);
        // 40 points above and below lies outside even the widest half side of 25, so neither end
        // alone can raise checkpoint 2.
        const Vec2 before = c2 + Vec2{0, 40};
        const Vec2 after = c2 - Vec2{0, 40};
        h.strokeThrough({checkpoint(sheet, 0), checkpoint(sheet, 1)});
        if (fast) {
            h.strokeThrough({before, after});
        } else {
            h.host.drag({before, after}, 300);
        }
        std::vector<Vec2> rest;
        // These are the same touches in both passes. With 2 missed, none of them counts and the
        // run stays at 2; with 2 raised, they complete it to 20.
        for (int k = 3; k < 20; ++k) rest.push_back(checkpoint(sheet, k));
        h.strokeThrough(rest);
        EXPECT_EQ(sheet->chainCount, fast ? 2 : 20) << (fast ? "fast" : "slow");
        EXPECT_EQ(sheet->chainFlags[19], fast ? 0 : 1);
    }
}

TEST(CheckpointChain, OneLocationCanRaiseSeveralFlagsInAscendingOrder) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    // Put checkpoints 0, 1 and 2 on one spot: one touch raises all three.
    sheet->checkpoints[1] = sheet->checkpoints[0];
    // An offset of 5 on each axis is well inside the square. The scan must go upwards, since from
    // the top down 2 and 1 would still be blocked when they are looked at.
    sheet->checkpoints[2] = sheet->checkpoints[0] + Vec2{5, -5};
    h.strokeThrough({checkpoint(sheet, 0)});
    EXPECT_EQ(sheet->chainCount, 3);
}

TEST(CheckpointChain, MovesOutsideTheMatPaintNothingButStillWalkTheChain) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    // Checkpoint 0 moved onto the page border, far outside the mat.
    sheet->checkpoints[0] = {30, 30};
    // The second point is 6 to the right, so the stroke also contains a move while staying inside
    // the square.
    h.strokeThrough({{30, 30}, {36, 30}});
    EXPECT_EQ(sheet->chainFlags[0], 1);
    EXPECT_EQ(sheet->canvas->canvas().drawnBounds().size.width, 0);
    // hasDrawn is set by the stroke itself, even when no ink was laid.
    EXPECT_TRUE(sheet->hasDrawn);
}

TEST(CheckpointChain, ACharacterOfTwentyIgnoresTheFlagsAbove19) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    // Flags from 20 up are raised by hand as if a longer character had left them. The count must
    // still end at 20, not 35.
    for (int k = 20; k < 35; ++k) sheet->chainFlags[k] = 1;  // left over
    const Vec2 sentinel{-1000, -1000};
    // Slot 27 lies beyond the 20 that character 2 uses, so the mark survives only if loading stops
    // at the character's own count.
    sheet->checkpoints[27] = sentinel;
    h.traceCheckpoints(0, 20);
    EXPECT_EQ(sheet->chainCount, 20);
    h.finish();
    EXPECT_TRUE(h.shown("MainGame/w5.png"));
    EXPECT_EQ(sheet->passedCount, 1);
    EXPECT_EQ(sheet->checkpoints[27], sentinel) << "character 2 loads only 20 slots";
}

TEST(CheckpointChain, ACharacterOf35NeedsAll35) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    while (sheet->wordIndex < 13) h.writeCharacter(0);
    ASSERT_TRUE(h.waitUntilWritable());
    h.traceCheckpoints(13, 20);
    EXPECT_EQ(sheet->chainCount, 20);
    // This starts again at checkpoint 0. The first 20 are already up and change nothing, and 20 to
    // 34 add the missing 15.
    h.traceCheckpoints(13, 35);
    EXPECT_EQ(sheet->chainCount, 35);
    for (int k = 0; k < 35; ++k) {
        EXPECT_EQ(sheet->checkpoints[k].x,
                  static_cast<float>(568.0 + characterTable[13].offsets[k][0]));
    }
}

}  // namespace
}  // namespace writing_test
