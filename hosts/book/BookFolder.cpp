#include "hosts/book/BookFolder.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/core/Log.h"
#include "hosts/book/BookPageTemplate.h"

namespace hosts::book {
namespace {

namespace fs = std::filesystem;

// A book file is small; anything much larger is not one of ours.
constexpr std::uintmax_t kLargestPage = 16 * 1024 * 1024;

bool readFile(const fs::path& path, std::string& text) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return !in.bad();
}

// Written beside its place and then moved there, which replaces a file in
// one step on the same disk.
bool writeReplacing(const fs::path& path, const std::string& text) {
    const fs::path temporary = path.string() + ".tmp";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) {
            engine::log::error("BOOK", "cannot write " + temporary.string());
            return false;
        }
        out << text;
        out.flush();
        if (!out) {
            std::error_code ignored;
            out.close();
            fs::remove(temporary, ignored);
            engine::log::error("BOOK", "cannot write " + temporary.string() + " (disk full?)");
            return false;
        }
    }
    std::error_code fault;
    fs::rename(temporary, path, fault);
    if (fault) {
        fs::remove(temporary, fault);
        engine::log::error("BOOK", "cannot put " + path.string() + " in place");
        return false;
    }
    return true;
}

// Why `text` is not a page this program wrote, or empty when it is one.
std::string notAPage(const std::string& text) {
    const nlohmann::json page = nlohmann::json::parse(text, nullptr, false);
    if (page.is_discarded()) return "not JSON";
    if (!page.is_object() || !page.contains("bimoBook")) return "not a page of a Bimo book";
    if (page["bimoBook"] != 1) return "written by a newer Bimo";
    const auto kind = page.find("kind");
    if (kind == page.end() || (*kind != "character" && *kind != "score")) {
        return "a page of an unknown kind";
    }
    return {};
}

std::string fileNameFor(const BookEntry& entry) {
    std::string stamp = entry.at;
    std::replace(stamp.begin(), stamp.end(), ':', '-');
    std::string name = stamp + "-" + entry.practice;
    if (entry.kind == "score") return name + "-result";
    return name + "-" + std::to_string(entry.character);
}

}  // namespace

bool BookFolder::open(const std::string& folder) {
    folder_ = folder;
    pages_.clear();
    std::error_code fault;
    fs::create_directories(folder, fault);
    if (fault || !fs::is_directory(folder, fault)) {
        engine::log::error("BOOK", "cannot keep the book in " + folder);
        return false;
    }
    std::vector<fs::path> files;
    for (const fs::directory_entry& item : fs::directory_iterator(folder, fault)) {
        if (item.path().extension() == ".json" && item.is_regular_file(fault)) {
            files.push_back(item.path());
        }
    }
    if (fault) {
        engine::log::error("BOOK", "cannot read the book in " + folder);
        return false;
    }
    std::sort(files.begin(), files.end());
    for (const fs::path& file : files) {
        std::string text;
        std::string why;
        if (fs::file_size(file, fault) > kLargestPage || fault) {
            why = "too large";
        } else if (!readFile(file, text)) {
            why = "unreadable";
        } else {
            why = notAPage(text);
        }
        if (!why.empty()) {
            engine::log::error("BOOK", file.string() + " is " + why + "; it is left as it is");
            continue;
        }
        pages_.push_back(text);
    }
    // The page is there to open from the start, with what the book holds;
    // when it cannot be written (one error line) the pages still can.
    writePage();
    return true;
}

bool BookFolder::store(const BookEntry& entry) {
    const std::string text = toJson(entry);
    const std::string stem = folder_ + "/" + fileNameFor(entry);
    std::string path = stem + ".json";
    std::error_code fault;
    for (int n = 2; fs::exists(path, fault); ++n) path = stem + "-" + std::to_string(n) + ".json";
    if (!writeReplacing(path, text)) return false;
    pages_.push_back(text);
    return writePage();
}

bool BookFolder::writePage() { return writeReplacing(pagePath(), bookPageWith(pages_)); }

std::string bookPageWith(const std::vector<std::string>& pages) {
    std::string data = "[";
    for (std::size_t i = 0; i < pages.size(); ++i) {
        if (i) data += ",\n";
        // "</" would end the script element the data sits in; JSON reads
        // "<\/" as the same two characters.
        for (std::size_t at = 0; at < pages[i].size(); ++at) {
            data += pages[i][at];
            if (pages[i][at] == '<' && at + 1 < pages[i].size() && pages[i][at + 1] == '/') {
                data += '\\';
            }
        }
    }
    data += "]";
    std::string page = kBookPageHtml;
    // The browser's storage is not where this book lives.
    const std::string store = "<script src=\"book-store.js\"></script>\n";
    if (const std::size_t at = page.find(store); at != std::string::npos)
        page.erase(at, store.size());
    const std::string marker = "<script id=\"book-data\" type=\"application/json\">";
    const std::size_t at = page.find(marker);
    if (at == std::string::npos) return page;
    return page.substr(0, at + marker.size()) + data + page.substr(at + marker.size());
}

}  // namespace hosts::book
