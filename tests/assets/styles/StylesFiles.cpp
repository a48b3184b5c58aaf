/*
 * Gives the style tests their paths into the resource tree, the repository and the build, and
 * reads what lies there. Text and pictures both pass through readText, which turns an unreadable
 * file into an empty string: loadPicture answers that with false, while the JSON readers hand it
 * to the parser, which throws. The lookups by stem search a content file's styles and answer an
 * unknown stem with an empty list.
 */
#include "StylesFiles.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "engine/render/ImageCodec.h"

namespace styles_test {
namespace {

// Returns a copy of the first matching entry, since the parsed document ends with the call. No
// match gives a null value, which callers test with is_null before they read keys.
nlohmann::json styleEntry(const std::string& file, const std::string& stem) {
    const auto json = nlohmann::json::parse(readText(repositoryDir() / "content" / file));
    for (const auto& entry : json.at("styles"))
        if (entry.at("stem") == stem) return entry;
    return {};
}

std::vector<std::string> splitCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of a UTF-8 character: in "a永", 0x61 takes one byte and
        // 0xE6 takes three. The text must be valid UTF-8, as continuation bytes are not checked.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace

std::filesystem::path resourceDir() { return BIMO_RESOURCE_DIR; }

std::filesystem::path repositoryDir() {
    // BIMO_TEST_DATA_DIR is <repository>/tests/assets/styles/data.
    return std::filesystem::path(BIMO_TEST_DATA_DIR)
        .parent_path()
        .parent_path()
        .parent_path()
        .parent_path();
}

std::filesystem::path assetgenProgram() {
    const auto self = std::filesystem::read_symlink("/proc/self/exe");
    // The tests are built in <build>/tests/.
    return self.parent_path().parent_path() / "tools/assetgen/assetgen";
}

std::string readText(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool loadPicture(const std::filesystem::path& file, engine::Image& out) {
    const std::string bytes = readText(file);
    if (bytes.empty()) return false;
    std::string error;
    return engine::decodeImage(std::vector<std::uint8_t>(bytes.begin(), bytes.end()), out, error);
}

int alphaAt(const engine::Image& image, int x, int y) {
    // Points outside the picture count as transparent. Inside, a pixel is four bytes with alpha
    // last, so x = 2 reads byte 11 of the row.
    if (x < 0 || y < 0 || x >= image.width || y >= image.height) return 0;
    return image.row(y)[4 * x + 3];
}

std::vector<std::string> mapCharacters(const std::string& stem) {
    const auto entry = styleEntry("styles.json", stem);
    return entry.is_null() ? std::vector<std::string>{}
                           : splitCharacters(entry.at("characters").get<std::string>());
}

std::vector<PuzzleEntry> puzzleEntries(const std::string& stem) {
    std::vector<PuzzleEntry> out;
    const auto entry = styleEntry("puzzle.json", stem);
    if (entry.is_null()) return out;
    for (const auto& item : entry.at("characters"))
        out.push_back({item.at("character").get<std::string>(),
                       item.at("components").get<std::vector<int>>()});
    return out;
}

int strokeCount(const std::string& character) {
    const auto file =
        repositoryDir() / "tools/assetgen/node_modules/hanzi-writer-data" / (character + ".json");
    return static_cast<int>(nlohmann::json::parse(readText(file)).at("strokes").size());
}

}  // namespace styles_test
