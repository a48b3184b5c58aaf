/*
 * Reads the authored JSON that the style tests compare the generated files with. A style's entry
 * is found by its stem and turned into a list of characters, with their parts for the puzzle,
 * while stroke counts come from one data file per character. An unknown stem gives an empty list,
 * but a missing key throws.
 */
#include "StylesFiles.h"

#include <nlohmann/json.hpp>

namespace styles_test {
namespace {

nlohmann::json styleEntry(const std::string& file, const std::string& stem) {
    const auto json = nlohmann::json::parse(readText(repositoryDir() / "content" / file));
    for (const auto& entry : json.at("styles"))
        if (entry.at("stem") == stem) return entry;
    // A default json value is null, which both callers check before they read any key.
    return {};
}

std::vector<std::string> splitCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        // The lead byte gives the length of a UTF-8 sequence: 水 starts with 0xE6, below 0xF0, so
        // three bytes are taken.
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

}  // namespace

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
