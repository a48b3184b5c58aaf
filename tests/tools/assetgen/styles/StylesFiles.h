#pragma once
// Reading the generated tree and the styles' authored inputs for the tests
// of the calligraphy maps and the puzzle pictures.
#include <filesystem>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/support/AssetFiles.h"

namespace styles_test {

inline const std::vector<std::string> kStems{"yan", "liu", "ou", "zhao", "chu", "huai"};

// The tree, the program, pictures and file reading of every generator test.
using namespace asset_files;

// The characters of a style's map, in order, from content/styles.json.
std::vector<std::string> mapCharacters(const std::string& stem);
// A style's puzzle characters with their parts' stroke counts, from content/puzzle.json.
struct PuzzleEntry {
    std::string character;
    std::vector<int> components;
};
std::vector<PuzzleEntry> puzzleEntries(const std::string& stem);
// Number of strokes of a character in the stroke data package.
int strokeCount(const std::string& character);

}  // namespace styles_test
