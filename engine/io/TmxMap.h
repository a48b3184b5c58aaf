#pragma once
// Tile maps as the Tiled editor writes them (TMX), read into plain data.
// The scene's TileMap node draws from this; the calligraphy practice reads
// its layers and object groups.
//
// Supported: orthogonal, finite maps; tile layers in csv, base64, base64 +
// zlib and base64 + gzip, or as <tile> elements; embedded and external
// (.tsx) tilesets, grid tilesets with margin, spacing, tile offset and a
// transparent colour key, and image-collection tilesets (one picture per
// tile, with an optional sub-rectangle); layer groups (flattened, in file
// order); object groups with typed properties; object templates (.tx
// files), whose attributes, shape and properties an object takes unless it
// has its own. Refused with an error: other orientations, infinite maps,
// zstd data, a template that is missing or broken, anything whose sizes or
// gids do not add up, and a map beyond the whole-map limits of LoadLimits.h.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Check.h"
#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/io/LoadLimits.h"
#include "engine/io/PropertyList.h"

namespace engine {

struct TmxTileset {
    // One picture of an image-collection tileset.
    struct TileImage {
        int id = 0;
        std::string image;  // resource path
        Rect rect;          // texels, origin at the picture's top-left
        // The picture's size as the file states it (0 where it does not).
        int declaredWidth = 0, declaredHeight = 0;
    };

    std::string name;
    // The .tsx file it was read from (resource path), "" when embedded.
    std::string source;
    std::uint32_t firstGid = 1;
    int tileWidth = 0, tileHeight = 0;
    int spacing = 0, margin = 0;
    int tileCount = 0, columns = 0;
    // Drawing offset of every tile, units, x right and y DOWN as in the file.
    Vec2 tileOffset;
    // Grid tilesets: one picture cut into tiles (resource path, texel size).
    std::string image;
    int imageWidth = 0, imageHeight = 0;
    // Texels of exactly this colour are transparent (a "trans" colour key).
    bool hasColorKey = false;
    Color3B colorKey;
    // Image collections: the pictures by ascending tile id.
    std::vector<TileImage> tileImages;

    bool isCollection() const { return image.empty(); }
    // The picture and texel rectangle of tile `localId`, and when asked the
    // picture's size as the file declares it (0 x 0 where it does not);
    // false when the tileset has no such tile.
    bool tileSource(std::uint32_t localId, std::string& picture, Rect& rect,
                    Size* declared = nullptr) const;
};

// How a tile is mirrored, from the top bits of its gid.
enum TileFlip : std::uint8_t {
    kFlipNone = 0,
    kFlipHorizontal = 1,
    kFlipVertical = 2,
    kFlipDiagonal = 4,  // transposed (x and y swapped) before the other two
};

struct TmxLayer {
    std::string name;
    int width = 0, height = 0;
    bool visible = true;
    float opacity = 1;
    Vec2 offset;  // units, x right and y DOWN as in the file
    // width * height gids, rows from the TOP row of the map, flip bits removed.
    std::vector<std::uint32_t> gids;
    // Per tile, TileFlip bits (same order as gids).
    std::vector<std::uint8_t> flips;
    ValueMap properties;

    std::uint32_t gidAt(int column, int rowFromTop) const {
        BIMO_CHECK(column >= 0 && column < width && rowFromTop >= 0 && rowFromTop < height);
        BIMO_CHECK_EXPENSIVE(gids.size() == static_cast<std::size_t>(width) * height);
        return gids[static_cast<std::size_t>(rowFromTop) * width + column];
    }
};

struct TmxObjectGroup {
    std::string name;
    bool visible = true;
    float opacity = 1;
    ValueMap properties;
    // In file order. Each object's dictionary holds "id", "name", "type",
    // "x", "y" (whole units from the map's bottom-left corner, y up: for a
    // plain object y = map height in units - y - height; for a tile object,
    // whose y in the file is already its bottom edge, map height - y),
    // "width", "height", "rotation", "gid" (tile objects), "points"
    // (polygons, polylines as in the file), "shape" ("rectangle", "ellipse",
    // "point", "polygon", "polyline"), then every custom property typed
    // (string, int, float, bool; colours and files as strings). A custom
    // property of the same name replaces the built-in entry.
    std::vector<ValueMap> objects;
};

struct TmxMap {
    int width = 0, height = 0;  // tiles
    int tileWidth = 0, tileHeight = 0;
    std::vector<TmxTileset> tilesets;  // by ascending firstGid
    std::vector<TmxLayer> layers;
    std::vector<TmxObjectGroup> objectGroups;
    ValueMap properties;

    Size pixelSize() const { return {float(width * tileWidth), float(height * tileHeight)}; }
    // The tileset holding `gid` (flip bits removed), or null.
    const TmxTileset* tilesetForGid(std::uint32_t gid) const;
};

// Reads a map resource and its external tilesets through FileUtils.
// False with `error` giving the fault (the caller names the map).
bool loadTmxMap(std::string_view path, TmxMap& out, std::string& error);
// Parses map text; `path` is the map's resource name, against which
// tileset and image sources are resolved.
bool parseTmxMap(std::string_view xml, std::string_view path, TmxMap& out, std::string& error);

}  // namespace engine
