/*
 * Loads the two style lists, the calligraphy styles with their brushes from styles.json and the
 * puzzle's characters from puzzle.json. Both loaders read the file, build their list in file order
 * and rethrow a fault in an entry with the file's path in front. Neither checks how many
 * characters a style has.
 */
#include "styles/StyleContent.h"

#include <stdexcept>

#include "common/JsonFile.h"

namespace assetgen {
namespace {

// Every key is required, since at() throws when one is absent. The range check at the end throws
// without a file name, which loadCalligraphyStyles adds.
BrushStyle parseBrush(const nlohmann::json& json) {
    BrushStyle brush;
    brush.outline = json.at("outline").get<bool>();
    brush.outlineGrow = json.at("outlineGrow").get<double>();
    brush.width = json.at("width").get<double>();
    brush.profile = json.at("profile").get<std::vector<double>>();
    brush.stretchX = json.at("stretchX").get<double>();
    brush.stretchY = json.at("stretchY").get<double>();
    brush.slant = json.at("slant").get<double>();
    brush.smoothing = json.at("smoothing").get<int>();
    brush.knots = json.at("knots").get<double>();
    brush.joined = json.at("joined").get<bool>();
    brush.texture = json.at("texture").get<double>();
    brush.seed = json.at("seed").get<unsigned>();
    if (brush.profile.empty() || brush.width <= 0 || brush.stretchX <= 0 || brush.stretchY <= 0)
        throw std::runtime_error("brush needs a profile and positive width and stretch");
    return brush;
}

}  // namespace

// Cuts UTF-8 text into one string per code point, taking the length from the lead byte: below 0x80
// is 1 byte, below 0xE0 is 2, below 0xF0 is 3, otherwise 4. So "a之" gives "a" (0x61) and the three
// bytes starting with 0xE4. The text must be valid UTF-8, as continuation bytes are not examined.
std::vector<std::string> splitCharacters(const std::string& text) {
    std::vector<std::string> out;
    for (std::size_t i = 0; i < text.size();) {
        const auto lead = static_cast<unsigned char>(text[i]);
        const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
        out.push_back(text.substr(i, length));
        i += length;
    }
    return out;
}

std::vector<CalligraphyStyle> loadCalligraphyStyles(const Context& context) {
    const auto file = context.content() / "styles.json";
    const auto json = readJson(file);
    std::vector<CalligraphyStyle> styles;
    try {
        for (const auto& entry : json.at("styles")) {
            CalligraphyStyle style;
            style.stem = entry.at("stem").get<std::string>();
            style.name = entry.at("name").get<std::string>();
            style.characters = splitCharacters(entry.at("characters").get<std::string>());
            style.brush = parseBrush(entry.at("brush"));
            styles.push_back(std::move(style));
        }
    } catch (const std::exception& e) {
        // Catching std::exception covers both JSON faults and the runtime_error from parseBrush.
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    return styles;
}

std::vector<PuzzleStyle> loadPuzzleStyles(const Context& context) {
    const auto file = context.content() / "puzzle.json";
    const auto json = readJson(file);
    std::vector<PuzzleStyle> styles;
    try {
        for (const auto& entry : json.at("styles")) {
            PuzzleStyle style;
            style.stem = entry.at("stem").get<std::string>();
            // Component sizes are stored as listed; the puzzle generator compares them with the
            // strokes in checkCounts.
            for (const auto& item : entry.at("characters"))
                style.characters.push_back({item.at("character").get<std::string>(),
                                            item.at("components").get<std::vector<int>>()});
            styles.push_back(std::move(style));
        }
    } catch (const std::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    return styles;
}

}  // namespace assetgen
