// The packager's guard: a tree with a link leading out of it is refused
// before its files are copied into the page, naming each such link.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>

#include "tests/support/RunCommand.h"

namespace {

namespace fs = std::filesystem;

// The single quotes keep a path with spaces as one argument when the command goes through a shell.
CommandOutcome checkLinks(const fs::path& tree) {
    return runCommand("/usr/bin/python3 " BIMO_SOURCE_DIR "/hosts/web/tools/check_links.py '" +
                      tree.string() + "'");
}

TEST(CheckLinks, ALinkOutOfTheTreeIsRefusedOneWithinItIsNot) {
    const fs::path dir = fs::temp_directory_path() / ("bimo_pack_" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir / "tree/pics");
    std::ofstream(dir / "tree/pics/a.png") << "a";
    std::ofstream(dir / "secret.txt") << "secret";
    // Relative targets are resolved from the folder that holds the link, so both of these stay
    // inside the tree. The second leads back to its own parent folder, which a walk that followed
    // links would never finish.
    fs::create_symlink("a.png", dir / "tree/pics/b.png");
    fs::create_symlink("../pics", dir / "tree/pics/again");
    CommandOutcome run = checkLinks(dir / "tree");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_EQ(run.output, "");

    fs::create_symlink(dir / "secret.txt", dir / "tree/pics/c.png");
    // From tree/pics, two levels up is the folder above the tree, so a relative link can lead out
    // as well.
    fs::create_symlink("../..", dir / "tree/pics/up");
    run = checkLinks(dir / "tree");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_NE(run.output.find("'pics/c.png' is a link to '" + (dir / "secret.txt").string() + "'"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("'pics/up' is a link to '../..'"), std::string::npos) << run.output;
    // The harmless link must not be reported along with the two refused ones.
    EXPECT_EQ(run.output.find("b.png"), std::string::npos) << run.output;
    fs::remove_all(dir);
}

}  // namespace
