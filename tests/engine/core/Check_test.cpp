/*
 * Checks that both check macros let true conditions pass and end the process on false ones,
 * printing the condition's text.
 */
#include "engine/core/Check.h"

#include <gtest/gtest.h>

namespace {

TEST(CheckDeathTest, ABrokenInvariantStopsTheProgramNamingIt) {
    BIMO_CHECK(1 + 1 == 2);
    EXPECT_DEATH(BIMO_CHECK(1 + 1 == 3), "check failed: 1 \\+ 1 == 3");
}

// The test build runs the expensive tier too.
TEST(CheckDeathTest, TheTestBuildRunsTheExpensiveChecks) {
    int evaluated = 0;
    // The increment shows that the condition runs exactly once.
    BIMO_CHECK_EXPENSIVE(++evaluated == 1);
    EXPECT_EQ(evaluated, 1);
    EXPECT_DEATH(BIMO_CHECK_EXPENSIVE(evaluated == 0), "check failed: evaluated == 0");
}

}  // namespace
