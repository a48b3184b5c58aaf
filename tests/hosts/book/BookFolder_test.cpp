// The book's folder on the desktop: pages written, read back by the next
// launch and shown in book.html; foreign and broken files named and left
// alone; a failed write losing nothing that was there.
#include "hosts/book/BookFolder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/core/Log.h"

namespace {

namespace fs = std::filesystem;

// A file that is missing or cannot be opened reads as an empty string, so a comparison of two
// reads proves something only if the file is known to exist.
std::string read(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The temporary stream is closed at the end of the statement, so the text is on disk before the
// next line runs. An existing file is replaced.
void write(const fs::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// Only the character and the time vary, so a test can tell its pages apart by these two, which
// also show up in the file names.
hosts::book::BookEntry traced(int character, const char* at) {
    hosts::book::BookEntry entry;
    entry.kind = "character";
    entry.practice = "tracing";
    entry.character = character;
    entry.at = at;
    entry.grade = "MainGame/w5.png";
    entry.area = {400, 400};
    entry.strokes = {{{0, 10, 10}, {0.5f, 20, 30}}};
    return entry;
}

class BookFolderTest : public testing::Test {
protected:
    void SetUp() override {
        // Named after the running test, so that tests run side by side do not share a folder.
        folder = fs::temp_directory_path() /
                 ("bimo-book-" +
                  std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        // Clears what an interrupted run left behind. The folder is not created here: open() has
        // to cope with its absence.
        fs::remove_all(folder);
        previous = engine::log::setSink(
            [this](engine::log::Level level, std::string_view, std::string_view message) {
                // Only errors are collected; messages of other levels do not count in the tests'
                // checks.
                if (level == engine::log::Level::Error) errors.emplace_back(message);
            });
    }
    void TearDown() override {
        engine::log::setSink(previous);
        fs::remove_all(folder);
    }
    fs::path folder;
    std::vector<std::string> errors;
    engine::log::Sink previous;
};

TEST_F(BookFolderTest, PagesWrittenAreReadByTheNextLaunchAndShownInTheBookPage) {
    {
        // The inner block destroys this book before the next one opens, so the second can know
        // only what is on disk.
        hosts::book::BookFolder book;
        ASSERT_TRUE(book.open(folder.string()));
        EXPECT_TRUE(book.store(traced(1, "2026-12-25T09:00:00")));
        hosts::book::BookEntry tricky = traced(2, "2026-12-25T09:00:00");
        tricky.grade = "</script><script>alert(1)</script>";
        EXPECT_TRUE(book.store(tricky)) << "same second: a file of its own";
    }
    hosts::book::BookFolder again;
    ASSERT_TRUE(again.open(folder.string()));
    ASSERT_EQ(again.pages().size(), 2u);
    EXPECT_EQ(again.pages()[0], hosts::book::toJson(traced(1, "2026-12-25T09:00:00")));
    EXPECT_TRUE(fs::exists(folder / "2026-12-25T09-00-00-tracing-1.json"));

    const std::string page = read(again.pagePath());
    EXPECT_NE(page.find(again.pages()[0]), std::string::npos);
    EXPECT_EQ(page.find("</script><script>alert"), std::string::npos)
        << "a page's text cannot end the script it sits in";
    // JSON allows a slash to be written as \/, so the text keeps its meaning while the HTML parser
    // sees no closing tag.
    EXPECT_NE(page.find("<\\/script><script>alert"), std::string::npos);
    EXPECT_EQ(page.find("book-store.js"), std::string::npos) << "the desktop page needs no store";
    EXPECT_TRUE(errors.empty());
}

TEST_F(BookFolderTest, ForeignAndBrokenFilesAreNamedAndLeftUntouched) {
    fs::create_directories(folder);
    // Each file is refused for a different reason: JSON cut short, no bimoBook field, a bimoBook
    // value of 2, an unexpected kind, and an array at the top level.
    const std::vector<std::pair<std::string, std::string>> strangers = {
        {"broken.json", "{\"bimoBook\":1,\"kind\":"},
        {"foreign.json", "{\"name\":\"somebody else's settings\"}"},
        {"newer.json", "{\"bimoBook\":2,\"kind\":\"character\"}"},
        {"odd-kind.json", "{\"bimoBook\":1,\"kind\":\"drawing\"}"},
        {"list.json", "[1,2,3]"},
    };
    for (const auto& [name, text] : strangers) write(folder / name, text);
    // Not counted among the strangers: the error count below must equal their number, so a file
    // without the .json ending has to be passed over silently.
    write(folder / "notes.txt", "not json at all");
    hosts::book::BookFolder book;
    ASSERT_TRUE(book.open(folder.string()));
    EXPECT_TRUE(book.pages().empty());
    ASSERT_EQ(errors.size(), strangers.size());
    for (const auto& [name, text] : strangers) {
        EXPECT_EQ(read(folder / name), text) << name << " was changed";
        bool named = false;
        // Looks through all the errors, so the test does not depend on the order in which the
        // files are read.
        for (const std::string& error : errors)
            named = named || error.find(name) != std::string::npos;
        EXPECT_TRUE(named) << name << " was not named";
    }
    EXPECT_TRUE(book.store(traced(1, "2026-12-25T10:00:00")));
    EXPECT_EQ(read(folder / "broken.json"), strangers[0].second);
}

TEST_F(BookFolderTest, AFailedWriteLosesNoEarlierPage) {
    hosts::book::BookFolder book;
    ASSERT_TRUE(book.open(folder.string()));
    ASSERT_TRUE(book.store(traced(1, "2026-12-25T09:00:00")));
    const std::string firstPage = read(folder / "2026-12-25T09-00-00-tracing-1.json");
    const std::string shownBefore = read(book.pagePath());
    // As a full disk would: the new page cannot be written.
    fs::create_directories(folder / "2026-12-25T09-05-00-tracing-2.json.tmp");
    // A folder already holds the temporary name, so no file can be opened there. This works only
    // while store() writes to the final name plus ".tmp" first.
    EXPECT_FALSE(book.store(traced(2, "2026-12-25T09:05:00")));
    EXPECT_FALSE(errors.empty());
    EXPECT_EQ(read(folder / "2026-12-25T09-00-00-tracing-1.json"), firstPage);
    EXPECT_EQ(read(book.pagePath()), shownBefore);
    // Nor can the book page be replaced: the page before stays whole.
    fs::create_directories(folder / "book.html.tmp");
    // Here the page's own file is written and only book.html fails, so store() returns false
    // although the entry is kept, as the count below shows.
    EXPECT_FALSE(book.store(traced(3, "2026-12-25T09:06:00")));
    EXPECT_EQ(read(book.pagePath()), shownBefore);

    // Both .tmp folders are still in place: open() must succeed despite them and take neither for
    // a page.
    hosts::book::BookFolder again;
    ASSERT_TRUE(again.open(folder.string()));
    EXPECT_EQ(again.pages().size(), 2u)
        << "the first page and the one written before the page failed";
}

TEST_F(BookFolderTest, AFolderThatCannotBeMadeIsAnError) {
    // A regular file as the parent makes creating the folder fail whatever the user's permissions
    // are.
    write(folder, "a file where the folder should be");
    hosts::book::BookFolder book;
    EXPECT_FALSE(book.open((folder / "inside").string()));
    EXPECT_FALSE(errors.empty());
}

}  // namespace
