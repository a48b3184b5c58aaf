// The command line of the desktop program: profiles, window sizes by
// profile, and arguments it refuses with a reason.
#include "hosts/desktop/DesktopOptions.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using engine::DeviceProfile;
using hosts::desktop::DesktopOptions;

// Puts the program's name in front, as `main` would receive it, so the tests list only the
// options. `args` is a copy, so the tables of cases stay as they are.
bool parse(std::vector<const char*> args, DesktopOptions& options, std::string& error) {
    args.insert(args.begin(), "bimo");
    return hosts::desktop::parseDesktopOptions(static_cast<int>(args.size()), args.data(), options,
                                               error);
}

// A command line and what it must give. The last field has a default, so only the case that checks
// the display needs to name it.
struct Accepted {
    std::vector<const char*> args;
    DeviceProfile profile;
    int width, height;
    bool fullscreen;
    bool checkDisplayOnly = false;
};

TEST(DesktopOptions, WindowIsTheProfilesDesignSizeUnlessChosen) {
    // Without `--window` the size follows the profile, 1024 x 768 for the iPad; with it the given
    // size wins, and `--fullscreen` leaves that size as it is.
    const Accepted cases[] = {
        {{}, DeviceProfile::Android, 1136, 640, false},
        {{"--profile", "iphone"}, DeviceProfile::iPhone, 1136, 640, false},
        {{"--profile", "ipad"}, DeviceProfile::iPad, 1024, 768, false},
        {{"--profile", "ipad", "--window", "800x600"}, DeviceProfile::iPad, 800, 600, false},
        {{"--window", "1920x1080", "--fullscreen"}, DeviceProfile::Android, 1920, 1080, true},
        {{"--check-display"}, DeviceProfile::Android, 1136, 640, false, true},
    };
    for (const Accepted& c : cases) {
        DesktopOptions options;
        std::string error;
        ASSERT_TRUE(parse(c.args, options, error)) << error;
        EXPECT_EQ(options.profile, c.profile);
        EXPECT_EQ(options.windowWidth, c.width);
        EXPECT_EQ(options.windowHeight, c.height);
        EXPECT_EQ(options.fullscreen, c.fullscreen);
        EXPECT_EQ(options.checkDisplayOnly, c.checkDisplayOnly);
    }
}

TEST(DesktopOptions, ResourcesDefaultToTheBuildsTree) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, options, error));
    EXPECT_EQ(options.resources, BIMO_RESOURCE_DIR);
    // Parsed into the same options as before, so the given folder must replace the default already
    // there.
    ASSERT_TRUE(parse({"--resources", "/tmp/elsewhere"}, options, error));
    EXPECT_EQ(options.resources, "/tmp/elsewhere");
}

TEST(DesktopOptions, TheBookAndFrameTimesAreKeptOnlyWhereAskedFor) {
    DesktopOptions options;
    std::string error;
    ASSERT_TRUE(parse({}, options, error));
    EXPECT_TRUE(options.bookFolder.empty());
    EXPECT_TRUE(options.frameTimes.empty());
    ASSERT_TRUE(
        parse({"--book", "/tmp/our-book", "--frame-times", "/tmp/times.txt"}, options, error));
    EXPECT_EQ(options.bookFolder, "/tmp/our-book");
    EXPECT_EQ(options.frameTimes, "/tmp/times.txt");
    // Each flag stands last with nothing after it. The whole message is compared, so it must name
    // the flag that lacks its value.
    for (const char* flag : {"--book", "--frame-times"}) {
        EXPECT_FALSE(parse({flag}, options, error));
        EXPECT_EQ(error, std::string(flag) + " needs a value");
    }
}

// `reason` is only a part of the message, so the wording around it may change. The sizes refused
// lack a number, carry a sign or a third number, or are too small or too large.
TEST(DesktopOptions, RefusesWithTheReason) {
    const struct {
        std::vector<const char*> args;
        const char* reason;
    } cases[] = {
        {{"--profile", "windows"}, "unknown profile 'windows'"},
        {{"--profile"}, "--profile needs a value"},
        {{"--window", "800"}, "not '800'"},
        {{"--window", "800x"}, "not '800x'"},
        {{"--window", "x600"}, "not 'x600'"},
        {{"--window", "-800x600"}, "not '-800x600'"},
        {{"--window", "800x600x2"}, "not '800x600x2'"},
        {{"--window", "10x10"}, "not '10x10'"},
        {{"--window", "99999x600"}, "not '99999x600'"},
        {{"--fast"}, "unknown option '--fast'"},
    };
    for (const auto& c : cases) {
        DesktopOptions options;
        std::string error;
        // Fresh options and a fresh error for each case, so no message can be left over from the
        // one before.
        EXPECT_FALSE(parse(c.args, options, error)) << c.reason;
        EXPECT_NE(error.find(c.reason), std::string::npos) << error;
    }
}

}  // namespace
