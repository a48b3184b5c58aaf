#pragma once
// Reading the generated tree and the generator's inputs for the sheet tests:
// pictures, atlas frames, the authored content and the stroke data.
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "engine/render/Image.h"
#include "tests/support/AssetFiles.h"

namespace sheet_test {

// The tree, the program, pictures and file reading of every generator test.
using namespace asset_files;

struct AtlasFrame {
    int x = 0, y = 0, width = 0, height = 0;  // trimmed rectangle in the texture
    double offsetX = 0, offsetY = 0;          // trimmed centre − untrimmed centre, y up
    int sourceWidth = 0, sourceHeight = 0;
    bool rotated = false;
};

struct Atlas {
    std::map<std::string, AtlasFrame> frames;
    std::string textureFile;
    int textureWidth = 0, textureHeight = 0;
};

// Parses the plist with the engine's reader; false with `error` set.
bool loadAtlas(const std::filesystem::path& file, Atlas& out, std::string& error);

// Texture texel of an untrimmed-picture point given as an offset from the
// picture centre (design units, y up).
void offsetToTexel(const AtlasFrame& frame, double dx, double dy, double& tx, double& ty);

struct Median {
    std::vector<std::pair<double, double>> points;
};
struct CharacterStrokes {
    std::vector<Median> medians;
    double minX = 0, minY = 0, maxX = 0, maxY = 0;  // box of the sampled outlines
};
// From the stroke data package the generator reads.
CharacterStrokes loadCharacterStrokes(const std::string& character);

}  // namespace sheet_test
