#pragma once
// Writes a tile map as the Tiled editor does: one tile layer ("w1", "w2",
// ...) per picture, cut into tiles that share one tileset image of the
// distinct non-empty tiles (gid 0 is an empty tile), then one object group
// ("o1", ...) per picture holding its checkpoints as zero-sized objects
// named by their stroke number. Layer data is zlib-compressed and base64
// encoded; zlib at a fixed level is deterministic.
#include <filesystem>
#include <string>
#include <vector>

#include "common/Palette.h"
#include "common/Picture.h"
#include "styles/Checkpoints.h"

namespace assetgen {

struct MapPage {
    Picture picture;  // the whole map, one texel per map unit
    std::vector<Checkpoint> checkpoints;
};

struct TileGrid {
    int tileWidth, tileHeight;
};

// Writes `folder`/`name`.tmx and its tileset `folder`/`name`.png; every page
// must have the same size, a whole number of tiles, and be drawn in `ink`
// alone (the tileset is a palette of its opacities). Throws on failure.
void writeTileMap(const std::filesystem::path& folder, const std::string& name, TileGrid grid,
                  const std::vector<MapPage>& pages, Rgb ink);

}  // namespace assetgen
