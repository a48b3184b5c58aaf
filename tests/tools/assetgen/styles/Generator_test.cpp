// The style generators write the same bytes on every run, threads and all.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <map>

#include "StylesFiles.h"

namespace styles_test {
namespace {

namespace fs = std::filesystem;

TEST(StyleGenerator, MapsAreByteForByteTheSameOnEveryRun) {
    ASSERT_TRUE(fs::exists(assetgenProgram())) << "build assetgen first: " << assetgenProgram();
    const fs::path base = fs::temp_directory_path() / ("bimo-styles-" + std::to_string(getpid()));
    std::map<std::string, std::string> runs[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path out = base / std::to_string(run);
        const std::string command =
            assetgenProgram().string() + " --out " + out.string() + " --only styles > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        runs[run] = treeContents(out);
    }
    fs::remove_all(base);
    EXPECT_EQ(runs[0].size(), 12u);  // a map and its tileset per style
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (const auto& [name, bytes] : runs[0]) EXPECT_TRUE(runs[1][name] == bytes) << name;
}

}  // namespace
}  // namespace styles_test
