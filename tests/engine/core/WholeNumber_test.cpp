// Measured values turned into whole numbers without the undefined casts.
#include "engine/core/WholeNumber.h"

#include <gtest/gtest.h>

#include <limits>
#include <optional>

namespace engine {
namespace {

// An empty whole means that the value must be refused.
struct TruncationCase {
    double value;
    std::optional<int> whole;
};

class Truncation : public ::testing::TestWithParam<TruncationCase> {};

TEST_P(Truncation, TowardZeroOrNoneBeyondWhatAnIntHolds) {
    EXPECT_EQ(truncatedInt(GetParam().value), GetParam().whole) << GetParam().value;
}

constexpr double kInfinity = std::numeric_limits<double>::infinity();
// The fraction goes before the range is judged, so 2147483647.9 still fits. -2147483648 is refused
// although an int can hold it, which keeps the accepted range symmetric: any result can be negated
// without overflow.
INSTANTIATE_TEST_SUITE_P(
    Values, Truncation,
    ::testing::Values(
        TruncationCase{0, 0}, TruncationCase{15.9, 15}, TruncationCase{-15.9, -15},
        TruncationCase{2147483647.9, 2147483647}, TruncationCase{-2147483647.9, -2147483647},
        TruncationCase{2147483648.0, std::nullopt}, TruncationCase{-2147483648.0, std::nullopt},
        TruncationCase{3e9, std::nullopt}, TruncationCase{-1e30, std::nullopt},
        TruncationCase{kInfinity, std::nullopt}, TruncationCase{-kInfinity, std::nullopt},
        TruncationCase{std::numeric_limits<double>::quiet_NaN(), std::nullopt}));

TEST(TruncatedWithin, ASquareHitTestThatNoDistanceFoolsIntoAHit) {
    // The distance is truncated before it is compared, so 15.9 counts as 15 and is inside, while
    // 16 is the first miss.
    EXPECT_TRUE(truncatedWithin(15.9, 15));
    EXPECT_TRUE(truncatedWithin(-15.9, 15));
    EXPECT_FALSE(truncatedWithin(16, 15));
    // A cast would wrap these to anything, a hit among them.
    EXPECT_FALSE(truncatedWithin(4294967296.0, 15));
    // The magnitude of this value does not fit an int, so taking it after a cast would overflow.
    EXPECT_FALSE(truncatedWithin(-2147483648.0, 15));
    EXPECT_FALSE(truncatedWithin(std::numeric_limits<double>::quiet_NaN(), 15));
}

}  // namespace
}  // namespace engine
