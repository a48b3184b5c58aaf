/*
 * Runs lists of key=value arguments through parseProfileClues and then chooseProfile, and compares
 * the device profile that comes out. The table pins the order in which clues count: a known query,
 * then the agent, then touch points on a Mac, then the shape of the screen, with Android when
 * nothing decides. A last test looks at the parsed clues alone, so a fault in parsing can be told
 * from one in choosing.
 */
#include "hosts/web/ProfileChoice.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::DeviceProfile;
using hosts::web::chooseProfile;
using hosts::web::parseProfileClues;

// This agent and the iPhone's also contain "Mac OS X", so those words alone do not mark a Mac.
constexpr const char* kIpadAgent =
    "Mozilla/5.0 (iPad; CPU OS 16_0 like Mac OS X) AppleWebKit/605.1.15 Mobile/15E148";
constexpr const char* kIphoneAgent =
    "Mozilla/5.0 (iPhone; CPU iPhone OS 16_0 like Mac OS X) AppleWebKit/605.1.15";
constexpr const char* kAndroidAgent =
    "Mozilla/5.0 (Linux; Android 13; Pixel 7) AppleWebKit/537.36 Chrome/120 Mobile Safari/537.36";
// Shared by the posing iPad and the real Mac, so the agent cannot separate them; the touch
// argument has to.
constexpr const char* kMacAgent =
    "Mozilla/5.0 (Macintosh; Intel Mac OS X 10_15_7) AppleWebKit/605.1.15 Safari/605.1.15";
constexpr const char* kLinuxAgent = "Mozilla/5.0 (X11; Linux x86_64) Chrome/120 Safari/537.36";

// One row of the table; `what` is printed when the row fails, since the parameter itself says
// little.
struct Case {
    const char* what;
    std::vector<std::string> arguments;
    DeviceProfile expected;
};

class ProfileChoiceTest : public ::testing::TestWithParam<Case> {};

TEST_P(ProfileChoiceTest, PicksTheProfile) {
    const Case& c = GetParam();
    EXPECT_EQ(chooseProfile(parseProfileClues(c.arguments)), c.expected) << c.what;
}

const std::string ua(const char* agent) { return std::string("ua=") + agent; }

// The screen cases compare the longer side with the shorter: 1280x1024 gives 1.25 and 768x1024
// gives 1.33, both under 1.5 and so iPad, while 1500x1000 gives exactly 1.5 and stays Android.
INSTANTIATE_TEST_SUITE_P(
    Clues, ProfileChoiceTest,
    ::testing::Values(
        Case{"the query wins over the agent",
             {"profile=ipad", ua(kAndroidAgent)},
             DeviceProfile::iPad},
        Case{"the query in any case", {"profile=iPhone", ua(kIpadAgent)}, DeviceProfile::iPhone},
        Case{"android by query on a square screen",
             {"profile=ANDROID", "screen=1024x768"},
             DeviceProfile::Android},
        Case{"an unknown query falls through to the agent",
             {"profile=nokia", ua(kIphoneAgent)},
             DeviceProfile::iPhone},
        Case{"iPad agent", {ua(kIpadAgent), "screen=2000x1000"}, DeviceProfile::iPad},
        Case{"iPhone agent", {ua(kIphoneAgent), "screen=1024x768"}, DeviceProfile::iPhone},
        Case{"Android agent", {ua(kAndroidAgent), "screen=1024x768"}, DeviceProfile::Android},
        Case{"an iPad posing as a Mac",
             {ua(kMacAgent), "platform=MacIntel", "touch=5"},
             DeviceProfile::iPad},
        Case{"a real Mac, wide screen",
             {ua(kMacAgent), "platform=MacIntel", "touch=0", "screen=1440x900"},
             DeviceProfile::Android},
        Case{"desktop, squarer than 3:2",
             {ua(kLinuxAgent), "screen=1280x1024"},
             DeviceProfile::iPad},
        Case{"desktop, portrait and squarer than 3:2",
             {ua(kLinuxAgent), "screen=768x1024"},
             DeviceProfile::iPad},
        Case{"desktop, exactly 3:2", {ua(kLinuxAgent), "screen=1500x1000"}, DeviceProfile::Android},
        Case{"desktop, 16:9", {ua(kLinuxAgent), "screen=1920x1080"}, DeviceProfile::Android},
        Case{"nothing known", {}, DeviceProfile::Android},
        Case{"a malformed screen is no clue",
             {ua(kLinuxAgent), "screen=1024by768"},
             DeviceProfile::Android},
        Case{"a zero screen is no clue",
             {ua(kLinuxAgent), "screen=0x768"},
             DeviceProfile::Android}));

TEST(ProfileClues, ReadsKeyValueArgumentsAndIgnoresTheRest) {
    const auto clues = parseProfileClues({"stray", "ua=A=B (x)", "platform=MacIntel", "touch=5x",
                                          "screen=800x600", "colour=red", "profile="});
    EXPECT_EQ(clues.userAgent, "A=B (x)") << "only the first '=' separates";
    EXPECT_EQ(clues.platform, "MacIntel");
    // The 5 in front of "5x" is not kept: the whole value has to be a number.
    EXPECT_EQ(clues.maxTouchPoints, 0) << "a malformed number counts as none";
    EXPECT_EQ(clues.screenWidth, 800);
    EXPECT_EQ(clues.screenHeight, 600);
    EXPECT_EQ(clues.requested, "");
}

}  // namespace
