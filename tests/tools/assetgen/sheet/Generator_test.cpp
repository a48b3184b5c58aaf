// The character table the game is compiled with is the generator's output
// for the list as it is now, and the generator's pictures are the same on
// every run.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "SheetFiles.h"

namespace sheet_test {
namespace {

namespace fs = std::filesystem;

std::string runForOutput(const std::string& command) {
    std::string output;
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) return output;
    char buffer[4096];
    std::size_t n;
    while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
    pclose(pipe);
    return output;
}

class Generator : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fs::exists(assetgenProgram()))
            << "build the assetgen target first: " << assetgenProgram();
    }
};

TEST_F(Generator, CompiledCharacterTableIsTheGeneratorsOutput) {
    const std::string printed =
        runForOutput(assetgenProgram().string() + " --print-character-table");
    // The build writes it beside the generator, in its own tree.
    const fs::path compiled = assetgenProgram().parent_path().parent_path().parent_path() /
                              "screens/tracing/CharacterTable.cpp";
    ASSERT_FALSE(printed.empty());
    EXPECT_TRUE(printed == readText(compiled)) << compiled << " is older than the list";
}

TEST_F(Generator, SheetGeneratorsWriteIdenticalBytesOnEveryRun) {
    const fs::path base = fs::temp_directory_path() / ("bimo-sheet-" + std::to_string(getpid()));
    const std::string only =
        " --only sheet --only reminders --only buttons --only lessons --only lesson-buttons";
    std::map<std::string, std::string> runs[2];
    for (int run = 0; run < 2; ++run) {
        const fs::path out = base / std::to_string(run);
        const std::string command =
            assetgenProgram().string() + " --out " + out.string() + only + " > /dev/null";
        ASSERT_EQ(std::system(command.c_str()), 0) << command;
        runs[run] = treeContents(out);
    }
    fs::remove_all(base);
    EXPECT_GT(runs[0].size(), 60u);
    ASSERT_EQ(runs[0].size(), runs[1].size());
    for (const auto& [name, bytes] : runs[0]) EXPECT_TRUE(runs[1][name] == bytes) << name;
}

}  // namespace
}  // namespace sheet_test
