#pragma once
// How a style's characters lie on its calligraphy map: the practice lays
// zhao's map out for 434 × 428 and every other one for 530 × 530 (the tile
// sizes divide those exactly), and the character's 1024-unit box fills 90 %
// of the map's shorter side.
#include <string>

#include "styles/TileMapWriter.h"

namespace assetgen {

inline constexpr double kMapGlyphFill = 0.9;

struct MapLayout {
    int width, height;
    TileGrid grid;
};

inline MapLayout mapLayoutFor(const std::string& stem) {
    if (stem == "zhao") return {434, 428, {31, 107}};
    return {530, 530, {53, 53}};
}

}  // namespace assetgen
