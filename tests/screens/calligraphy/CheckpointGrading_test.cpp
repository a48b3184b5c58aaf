// The checkpoint chain as the brush walks it: the truncated square around
// the checkpoint, writing order, only the last stamp of each move, and the
// map laid out for the zhao style and for the others.
#include "screens/calligraphy/CheckpointGrading.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "CalligraphyHarness.h"
#include "screens/menu/StyleTable.h"

namespace calligraphy_test {
namespace {

// One brush position relative to the first checkpoint, and whether it should count as reaching it.
struct ReachCase {
    float dx, dy;  // brush offset from checkpoint 1, units
    bool reached;
};

class ReachTest : public ::testing::TestWithParam<ReachCase> {};

// The offset on each axis is cut to a whole number before it is compared: 9.9 becomes 9 and is
// reached, 10 is not. Both axes must pass, so (9.9, 10) fails on y alone.
TEST_P(ReachTest, TheBrushReachesACheckpointWithinNineWholeUnitsOnEachAxis) {
    const ReachCase c = GetParam();
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan, kGradingMap);
    h.start();
    const Vec2 target = h.checkpoint(0) + Vec2{c.dx, c.dy};
    h.brushAt(target);
    // Shows that the stamp landed where intended; without this a miss could come from a stray
    // brush and not from the rule.
    EXPECT_NEAR(sheet->brush->getPositionX(), target.x, 1e-3);
    EXPECT_NEAR(sheet->brush->getPositionY(), target.y, 1e-3);
    EXPECT_EQ(sheet->hitCount, c.reached ? 1 : 0);
    // nextCheckpoint counts from 1, while checkpoint(k) in the harness counts from 0, so a hit on
    // checkpoint(0) moves it from 1 to 2.
    EXPECT_EQ(nextCheckpoint, c.reached ? 2 : 1);
}

INSTANTIATE_TEST_SUITE_P(Square, ReachTest,
                         ::testing::Values(ReachCase{0, 0, true}, ReachCase{9.9f, 9.9f, true},
                                           ReachCase{-9.9f, -9.9f, true}, ReachCase{9, 9, true},
                                           ReachCase{-9, 9.9f, true}, ReachCase{10, 0, false},
                                           ReachCase{0, 10, false}, ReachCase{-10, 0, false},
                                           ReachCase{0, -10, false}, ReachCase{9.9f, 10, false}));

// A checkpoint a map places far off (a custom "x" property of 1e30) or a
// brush position no number describes is never reached.
TEST(Reach, NoDistanceBeyondWhatAnIntHoldsCountsAsAHit) {
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // These distances do not fit an int, so they have to be refused before any conversion. As a
    // float the third x is 2^32, whose low 32 bits are zero, so a wrapped distance could look like
    // a direct hit. The NaN case matters because every ordered comparison with NaN is false.
    const struct {
        Vec2 brush;
        float x, y;
    } cases[] = {
        {{100, 100}, 1e30f, 100},         {{100, 100}, 100, -1e30f},
        {{100, 100}, 4294967396.0f, 100}, {{100, 100}, kInfinity, 100},
        {{std::nanf(""), 100}, 100, 100}, {{100, -kInfinity}, 100, 100},
        {{-3e9f, 100}, 3e9f, 100},
    };
    for (const auto& c : cases) {
        EXPECT_FALSE(checkpointReached(c.brush, c.x, c.y))
            << c.brush.x << "," << c.brush.y << " to " << c.x << "," << c.y;
    }
    // The size of the coordinates is no obstacle, only the distance: here it is 0.
    EXPECT_TRUE(checkpointReached({3e9f, 100}, 3e9f, 100)) << "far, but on it";
}

// After checkpoint(0) the chain waits for number 2, so stamps on numbers 3 and 4 are lost. Passing
// 2 and then 3 gives three hits, and number 4 must be reached again although the brush has been
// there.
TEST(Chain, AJumpOverTheNextCheckpointPassesNothingUntilTheBrushComesBack) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan, kGradingMap);
    h.start();
    h.brushAt(h.checkpoint(0));
    h.brushAt(h.checkpoint(2));
    h.brushAt(h.checkpoint(3));
    EXPECT_EQ(sheet->hitCount, 1);
    EXPECT_EQ(nextCheckpoint, 2);
    h.brushAt(h.checkpoint(1));
    h.brushAt(h.checkpoint(2));
    EXPECT_EQ(sheet->hitCount, 3);
    EXPECT_EQ(nextCheckpoint, 4);
}

TEST(Chain, OnlyTheLastStampOfAMoveNextToItsStartIsTested) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan, kGradingMap);
    h.start();
    const Vec2 c = h.checkpoint(0);
    // A fast move straight across checkpoint 1, from 15 units before it.
    h.move(c - Vec2{15, 0}, c + Vec2{8, 0});
    EXPECT_NEAR(sheet->brush->getPositionX(), c.x - 14, 1e-3) << "next to the start";
    EXPECT_EQ(sheet->hitCount, 0);
    // A move that starts on it and runs 40 units on is tested there.
    h.move(c, c + Vec2{0, 40});
    EXPECT_NEAR(sheet->brush->getPositionY(), c.y + 1, 1e-3);
    EXPECT_EQ(sheet->hitCount, 1);
}

TEST(Chain, AMoveOutsideTheMatPaintsNothingButCountsAsWriting) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan, kGradingMap);
    h.start();
    h.brushAt(h.checkpoint(0));
    const Vec2 brush = sheet->brush->getPosition();
    // Cleared because the brush move above was writing too; the flag seen below can then only come
    // from the scribble.
    sheet->hasDrawn = false;
    h.scribble();
    EXPECT_TRUE(sheet->hasDrawn);
    EXPECT_EQ(sheet->brush->getPosition(), brush) << "no stamp";
    EXPECT_EQ(sheet->hitCount, 1);
}

TEST(Chain, ACompleteChainIsNotTestedAgain) {
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(kYan, kGradingMap);
    h.start();
    h.passCheckpoints(20);
    // One past the last of the 20 checkpoints, so there is no further checkpoint to test the brush
    // against.
    EXPECT_EQ(nextCheckpoint, 21);
    h.brushAt(h.checkpoint(19));
    EXPECT_EQ(sheet->hitCount, 20);
    EXPECT_EQ(nextCheckpoint, 21);
}

struct OriginCase {
    int style;
    Vec2 origin;
    engine::Size mapSize;
};

class OriginTest : public ::testing::TestWithParam<OriginCase> {};

// Layer points turn into map points by subtracting the corner, with no scaling and no flip of y:
// the corner plus (12.5, 7.25) gives (12.5, 7.25).
TEST_P(OriginTest, TheMapsCornerIsWhereLayerPointsBecomeMapPointZero) {
    const OriginCase c = GetParam();
    CalligraphyHarness h;
    AddWordScene* sheet = h.open(c.style);
    EXPECT_EQ(sheet->mapOrigin, c.origin);
    EXPECT_EQ(sheet->convertWorldToTiled(c.origin), (Vec2{0, 0}));
    EXPECT_EQ(sheet->convertWorldToTiled(c.origin + Vec2{12.5f, 7.25f}), (Vec2{12.5f, 7.25f}));
    const engine::Rect placed = hosts::screenRect(sheet->tileMap.get());
    EXPECT_EQ(placed.origin, c.origin);
    EXPECT_EQ(placed.size, c.mapSize);
    EXPECT_EQ(sheet->tileMap->getParent(), sheet);
    EXPECT_EQ(sheet->tileMap->getZOrder(), 0);
    // Has to hold before the loop below indexes 20 word layers.
    ASSERT_EQ(sheet->wordCount(), 20);
    for (int k = 0; k < 20; ++k) EXPECT_EQ(sheet->wordLayers[k]->isVisible(), k == 0) << k;
    // The first object group holds the checkpoints of the first character, the one on show.
    EXPECT_EQ(sheet->checkpointCount,
              static_cast<int>(sheet->tileMap->objectGroups()[0]->objects().size()));
}

// Both layouts are centred on (568, 320): 303 + 530 / 2 and 351 + 434 / 2 are 568, 55 + 530 / 2
// and 106 + 428 / 2 are 320. Only style 4 has the smaller map.
INSTANTIATE_TEST_SUITE_P(
    Styles, OriginTest,
    ::testing::Values(OriginCase{1, {303, 55}, {530, 530}}, OriginCase{2, {303, 55}, {530, 530}},
                      OriginCase{3, {303, 55}, {530, 530}}, OriginCase{4, {351, 106}, {434, 428}},
                      OriginCase{5, {303, 55}, {530, 530}}, OriginCase{6, {303, 55}, {530, 530}}));

}  // namespace
}  // namespace calligraphy_test
