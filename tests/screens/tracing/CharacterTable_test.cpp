// The character table is generated together with the character pictures;
// what a regeneration must keep: each character's picture, clock and number
// of checkpoints, the checkpoints of the first character, and every
// checkpoint within reach of the screen centre.
#include "screens/tracing/CharacterTable.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>

namespace {

// Pins characterTable to values written out here, so a regenerated table that shifts a clock, a
// count or the first character's path fails. Index i stands for character i + 1 throughout. The
// last test bounds the remaining characters only loosely, by their distance from the centre.
constexpr float kTimeLimits[20] = {17, 17, 17, 19, 19, 21, 22, 20, 21, 22,
                                   21, 23, 21, 25, 24, 25, 25, 28, 27, 29};

constexpr double kFirstCharacter[20][2] = {
    {-53.989, 141.700},  {-6.971, 117.705},   {-115.759, 19.861},  {-62.906, 31.858},
    {-12.970, 49.854},   {33.885, 68.823},    {78.794, 82.766},    {40.856, 51.800},
    {13.943, 27.886},    {-19.942, 0.892},    {-191.635, -75.957}, {-149.806, -77.984},
    {-105.870, -78.956}, {-59.825, -88.927},  {-17.996, -101.897}, {24.968, -118.840},
    {69.877, -133.837},  {114.787, -138.863}, {151.752, -143.807}, {174.774, -146.807},
};

TEST(CharacterTable, EachCharacterHasItsPictureClockAndCheckpointCount) {
    for (int i = 0; i < 20; ++i) {
        const CharacterEntry& entry = characterTable[i];
        EXPECT_EQ(std::string(entry.frameName), std::to_string(i + 1) + ".png") << i;
        EXPECT_EQ(entry.timeLimit, kTimeLimits[i]) << "character " << i + 1;
        // Indices 0 to 12 have 20 checkpoints and 13 to 19 have 35. The lookup function below must
        // agree with the table.
        EXPECT_EQ(entry.checkpointCount, i <= 12 ? 20 : 35) << "character " << i + 1;
        EXPECT_EQ(checkpointCountForIndex(i), entry.checkpointCount) << i;
    }
}

TEST(CharacterTable, TheFirstCharactersCheckpointsAreFixed) {
    for (int k = 0; k < 20; ++k) {
        // The expected offsets have three decimals, so the tolerance is half of the last digit.
        EXPECT_NEAR(characterTable[0].offsets[k][0], kFirstCharacter[k][0], 5e-4) << k;
        EXPECT_NEAR(characterTable[0].offsets[k][1], kFirstCharacter[k][1], 5e-4) << k;
    }
}

TEST(CharacterTable, CheckpointsStayWithinReachOfTheCentre) {
    for (int i = 0; i < 20; ++i) {
        const CharacterEntry& entry = characterTable[i];
        // Only the slots in use are checked. On a screen 640 high, 230 from the centre leaves 90
        // points to the edge.
        for (int k = 0; k < entry.checkpointCount; ++k) {
            EXPECT_LE(std::abs(entry.offsets[k][0]), 230) << "character " << i + 1 << ":" << k;
            EXPECT_LE(std::abs(entry.offsets[k][1]), 230) << "character " << i + 1 << ":" << k;
        }
    }
}

}  // namespace
