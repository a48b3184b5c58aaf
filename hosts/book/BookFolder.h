#pragma once
// The progress book kept in a folder on this computer: one JSON file a page
// (named by its date, practice and place), and book.html beside them, the
// book page with every page inside it, which a browser opens from the disk.
// Nothing is sent anywhere.
//
// A file is written under a temporary name and then put in place, so a full
// disk or a crash mid-write leaves every earlier page and the last good
// book.html as they were. Files in the folder that are not pages of the book
// are named once and left alone.
#include <string>
#include <vector>

#include "hosts/book/BookEntry.h"

namespace hosts::book {

class BookFolder {
public:
    // Makes the folder if needed, reads the pages in it and writes book.html
    // with them. False (one error line) when it cannot be made or read.
    bool open(const std::string& folder);
    // The page as a new file, then book.html anew. False (one error line)
    // when either cannot be written.
    bool store(const BookEntry& entry);

    // Each page's JSON, in the order of their file names (date first).
    const std::vector<std::string>& pages() const { return pages_; }
    std::string pagePath() const { return folder_ + "/book.html"; }

private:
    bool writePage();

    std::string folder_;
    std::vector<std::string> pages_;
};

// The book page with `pages` (JSON objects) inside it.
std::string bookPageWith(const std::vector<std::string>& pages);

}  // namespace hosts::book
