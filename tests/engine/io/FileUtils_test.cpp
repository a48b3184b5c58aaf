/*
 * Pins down how FileUtils turns a resource name into file contents: which folders are tried and in
 * what order, which names and links are refused, and how a custom source stands in for the disk.
 * FileUtils is one shared instance, so the root, search paths and source set by a test outlive it
 * until TearDown resets them. Most tests set that state, then read through the text() helper,
 * which folds success and failure into one string. The disk tests build their own trees under the
 * temporary folder and point the root at them.
 */
#include "engine/io/FileUtils.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>

namespace engine {
namespace {

class FileUtilsTest : public ::testing::Test {
protected:
    void SetUp() override {
        files().setResourceRoot(BIMO_TEST_DATA_DIR "/search");
        files().setSearchPaths({});
    }
    void TearDown() override {
        // The source goes first: the one set in AFileSourceReplacesTheDisk holds a reference to a
        // map that is gone once the test body returns, so it must not be asked for a file again.
        files().setFileSource({});
        files().setSearchPaths({});
        files().setResourceRoot({});
    }
    static FileUtils& files() { return FileUtils::instance(); }
    static std::string text(std::string_view name) {
        std::string out, error;
        // A failed read comes back as "error: ..." so that a mismatch prints the reason, and a
        // test can expect failure by looking for that prefix.
        return files().readText(name, out, error) ? out : "error: " + error;
    }
};

TEST_F(FileUtilsTest, SearchPathsComeBeforeTheRoot) {
    EXPECT_EQ(text("pics/a.txt"), "sd");
    files().setSearchPaths({"ipadHD"});
    EXPECT_EQ(text("pics/a.txt"), "hd");
    // ipadHD has no pics/b.txt, so the lookup falls through to the root instead of failing at the
    // first search path.
    EXPECT_EQ(text("pics/b.txt"), "root only");
    EXPECT_EQ(files().fullPath("pics/a.txt"), BIMO_TEST_DATA_DIR "/search/ipadHD/pics/a.txt");
    EXPECT_EQ(files().fullPath("pics/b.txt"), BIMO_TEST_DATA_DIR "/search/pics/b.txt");
}

TEST_F(FileUtilsTest, SearchPathsAreTriedInOrder) {
    // A search path that yields nothing is skipped, so the second entry still gets its turn.
    files().setSearchPaths({"missing", "ipadHD"});
    EXPECT_EQ(text("pics/a.txt"), "hd");
}

TEST_F(FileUtilsTest, NamesThatLeaveTheRootAreRefused) {
    // Leaving the root counts at each step, not just at the end: "pics/../../search/pics/a.txt"
    // goes down one, up two and back in to an existing file, yet is refused. Empty names, drive
    // letters and backslashes are refused too.
    for (const char* name : {"/etc/passwd", "../search/pics/a.txt", "pics/../../search/pics/a.txt",
                             "pics/x/../../../a.txt", "", "..", "C:/x", "pics\\a.txt"}) {
        std::string error;
        EXPECT_EQ(files().fullPath(name, &error), "") << name;
        EXPECT_FALSE(error.empty()) << name;
        std::vector<std::uint8_t> bytes;
        EXPECT_FALSE(files().readBytes(name, bytes, error)) << name;
    }
}

TEST_F(FileUtilsTest, DotsInsideTheRootAreFolded) {
    EXPECT_EQ(text("pics/./a.txt"), "sd");
    // "nothing/.." cancels out in the text of the name, so no folder called nothing has to exist.
    EXPECT_EQ(text("pics/nothing/../a.txt"), "sd");
    EXPECT_EQ(text("./pics//b.txt"), "root only");
    EXPECT_EQ(FileUtils::normalize("a/./b/../c"), "a/c");
    // The second name is taken from the folder of the first: "maps" plus "../t.tsx" gives "t.tsx".
    // One more ".." climbs above the root and yields an empty string, as in the last case.
    EXPECT_EQ(FileUtils::resolveRelative("maps/a.tmx", "../t.tsx"), "t.tsx");
    EXPECT_EQ(FileUtils::resolveRelative("maps/a.tmx", "sets/t.tsx"), "maps/sets/t.tsx");
    EXPECT_EQ(FileUtils::resolveRelative("a.tmx", "t.tsx"), "t.tsx");
    EXPECT_EQ(FileUtils::resolveRelative("maps/a.tmx", "../../t.tsx"), "");
}

TEST_F(FileUtilsTest, MissingFileErrorNamesIt) {
    std::string out, error;
    EXPECT_FALSE(files().readText("pics/none.txt", out, error));
    EXPECT_NE(error.find("pics/none.txt"), std::string::npos) << error;
    EXPECT_NE(error.find("not found"), std::string::npos) << error;
    EXPECT_FALSE(files().exists("pics"));  // a folder is not a file
}

TEST_F(FileUtilsTest, FilesBeyondTheCapAreRefused) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    const std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("bimo_cap_" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    {
        // Only creates an empty file; resize_file needs an existing one to grow.
        std::FILE* f = std::fopen((dir / "big.bin").c_str(), "wb");
        ASSERT_NE(f, nullptr);
        std::fclose(f);
    }
    std::filesystem::resize_file(dir / "big.bin", kMaxFileBytes + 1);  // sparse
    files().setResourceRoot(dir.string());
    std::vector<std::uint8_t> bytes;
    std::string error;
    EXPECT_FALSE(files().readBytes("big.bin", bytes, error));
    EXPECT_NE(error.find("64 MB"), std::string::npos) << error;
    EXPECT_TRUE(bytes.empty());
    std::filesystem::remove_all(dir);
}

// The names are checked before the disk is asked, but a link inside the
// tree can lead anywhere: what counts is where the file lies, links followed.
TEST_F(FileUtilsTest, ALinkThatLeadsOutOfTheRootIsRefusedOneWithinIsFollowed) {
    namespace fs = std::filesystem;
    const fs::path dir = fs::temp_directory_path() / ("bimo_links_" + std::to_string(::getpid()));
    // Clears what an interrupted run with the same process id may have left, since create_symlink
    // throws when the link already exists.
    fs::remove_all(dir);
    fs::create_directories(dir / "outside");
    fs::create_directories(dir / "root/pics");
    fs::create_directories(dir / "root/ipadHD");
    std::ofstream(dir / "outside/secret.txt") << "secret";
    std::ofstream(dir / "outside/a.txt") << "outside";
    std::ofstream(dir / "root/pics/a.txt") << "inside";
    fs::create_symlink(dir / "outside/secret.txt", dir / "root/pics/file_link.txt");
    // A relative target counts from the folder holding the link, so from root/pics two steps up
    // reach dir and then outside.
    fs::create_symlink("../../outside", dir / "root/pics/folder_link");
    // Makes ipadHD/pics/a.txt resolve to outside/a.txt, whose text differs from the root's, so the
    // last check can tell which file was read.
    fs::create_symlink(dir / "outside", dir / "root/ipadHD/pics");
    fs::create_symlink("a.txt", dir / "root/pics/inner_link.txt");
    // The root itself may be reached through a link.
    fs::create_symlink(dir / "root", dir / "root_link");
    // Both sides have to be compared with links resolved; otherwise each file under root_link
    // would seem to lie outside it.
    files().setResourceRoot((dir / "root_link").string());

    for (const char* name : {"pics/file_link.txt", "pics/folder_link/secret.txt"}) {
        std::string out, error;
        EXPECT_FALSE(files().readText(name, out, error)) << name;
        EXPECT_EQ(error, "'" + std::string(name) + "': a link leads out of the resource root");
        EXPECT_TRUE(out.empty()) << name;
    }
    EXPECT_EQ(text("pics/inner_link.txt"), "inside");
    // A search path whose folder leads out is passed over for the root's file.
    files().setSearchPaths({"ipadHD"});
    EXPECT_EQ(text("pics/a.txt"), "inside");
    fs::remove_all(dir);
}

TEST_F(FileUtilsTest, AFileSourceReplacesTheDisk) {
    std::map<std::string, std::string> package = {{"pkg/ipadHD/m/x.txt", "packaged hd"},
                                                  {"pkg/m/y.txt", "packaged"}};
    files().setResourceRoot("pkg");
    files().setSearchPaths({"ipadHD"});
    // The callbacks get full paths with root and search path joined on, such as
    // "pkg/ipadHD/m/x.txt", so the map's keys must be spelled that way.
    files().setFileSource({
        [&](const std::string& path) { return package.count(path) > 0; },
        [&](const std::string& path, std::size_t, std::vector<std::uint8_t>& out, std::string&) {
            // at() throws for an unknown path, so this reader relies on the first callback having
            // confirmed it.
            const std::string& content = package.at(path);
            out.assign(content.begin(), content.end());
            return true;
        },
    });
    EXPECT_EQ(text("m/x.txt"), "packaged hd");
    EXPECT_EQ(text("m/y.txt"), "packaged");
    EXPECT_FALSE(files().exists("m/z.txt"));
    // A source that ignores the cap is held to it all the same.
    package["pkg/m/big.bin"] = std::string(kMaxFileBytes + 1, 'x');
    EXPECT_EQ(text("m/big.bin").rfind("error:", 0), 0u);
}

}  // namespace
}  // namespace engine
