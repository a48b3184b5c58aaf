/*
 * Cuts equally sized pages into tiles, numbers each distinct non-empty tile, packs those tiles
 * into one PNG and writes an XML map that refers to them by number. The numbering ties the steps
 * together: cutTiles hands out gids from 1, tilesetPicture lays the tiles out in that same order,
 * and encodeLayer packs each page's gids for its layer. The tile list holds pointers to the keys
 * of the index map in writeTileMap, so that map has to outlive the drawing of the tileset. Page
 * sizes are checked before any cutting, and the image's height before the PNG is saved.
 */
#include "styles/TileMapWriter.h"

#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <stdexcept>

#include "engine/io/Base64.h"
#include "engine/io/Xml.h"

namespace assetgen {
namespace {

constexpr int kMaxTextureSide = 2048;  // what every GPU the game meets can hold
// Each tile sits in the tileset with its edge texels repeated one texel
// outward, so a filtered texture read at a tile's border never picks up its
// neighbour's ink (that would draw seams across the character).
constexpr int kMargin = 1;
// Two neighbours each bring their own gutter, so the gap between them is twice the margin.
constexpr int kSpacing = 2 * kMargin;

using TileBytes = std::string;  // a tile's texels, row after row

// Copies row by row, since a surface's stride can be longer than its visible row. The result holds
// the tile's bytes without padding, so equal tiles compare equal wherever they were cut.
TileBytes tileAt(const Picture& picture, int left, int top, TileGrid grid) {
    // Cairo requires a flush before its pixels are read directly, or pending drawing could be
    // missed.
    cairo_surface_flush(picture.surface());
    const unsigned char* data = cairo_image_surface_get_data(picture.surface());
    const int stride = cairo_image_surface_get_stride(picture.surface());
    TileBytes bytes;
    bytes.reserve(static_cast<std::size_t>(grid.tileWidth) * grid.tileHeight * 4);
    for (int y = top; y < top + grid.tileHeight; ++y)
        bytes.append(reinterpret_cast<const char*>(data + static_cast<std::ptrdiff_t>(y) * stride +
                                                   4 * left),
                     static_cast<std::size_t>(grid.tileWidth) * 4);
    return bytes;
}

// A single faint texel is enough to keep a tile; it must be zero in every byte to become gid 0.
bool isEmpty(const TileBytes& bytes) { return bytes.find_first_not_of('\0') == std::string::npos; }

// The distinct tiles in order of first appearance, and each page's gids.
struct Tiling {
    // Points at keys of the index map, which stay put as a std::map grows; gid n is tiles[n - 1].
    std::vector<const TileBytes*> tiles;
    std::vector<std::vector<std::uint32_t>> gids;
};

// The index must arrive empty, because only newly added tiles are listed. It is shared by all
// pages, so a tile repeated on a later page reuses its gid. Tiles cut in the order A, blank, B, A
// give gids 1, 0, 2, 1 and the list A, B.
Tiling cutTiles(const std::vector<MapPage>& pages, TileGrid grid, int columns, int rows,
                std::map<TileBytes, std::uint32_t>& index) {
    Tiling tiling;
    for (const auto& page : pages) {
        std::vector<std::uint32_t> gids;
        for (int row = 0; row < rows; ++row) {
            for (int column = 0; column < columns; ++column) {
                TileBytes bytes =
                    tileAt(page.picture, column * grid.tileWidth, row * grid.tileHeight, grid);
                if (isEmpty(bytes)) {
                    gids.push_back(0);
                    continue;
                }
                // Goes unused when the tile is already known, so the numbers stay without gaps.
                const auto next = static_cast<std::uint32_t>(index.size() + 1);
                const auto [it, added] = index.emplace(std::move(bytes), next);
                if (added) tiling.tiles.push_back(&it->first);
                gids.push_back(it->second);
            }
        }
        tiling.gids.push_back(std::move(gids));
    }
    return tiling;
}

// Three tiles of 32 texels take 2 + 96 + 4 = 102 texels: the outer margins, the tiles and two
// gaps.
int tilesetSide(int tiles, int tileSide) {
    return 2 * kMargin + tiles * tileSide + (tiles - 1) * kSpacing;
}

// Copies one tile to (left, top) and repeats its outer rows and columns into the gutter.
void placeTile(unsigned char* data, int stride, const TileBytes& tile, TileGrid grid, int left,
               int top) {
    const std::size_t rowBytes = static_cast<std::size_t>(grid.tileWidth) * 4;
    for (int y = 0; y < grid.tileHeight; ++y) {
        unsigned char* row = data + static_cast<std::ptrdiff_t>(top + y) * stride;
        std::memcpy(row + 4 * left, tile.data() + y * rowBytes, rowBytes);
        for (int g = 1; g <= kMargin; ++g) {
            std::memcpy(row + 4 * (left - g), row + 4 * left, 4);
            std::memcpy(row + 4 * (left + grid.tileWidth - 1 + g),
                        row + 4 * (left + grid.tileWidth - 1), 4);
        }
    }
    // The tile's row plus its gutter texels on both sides, at 4 bytes each.
    const std::size_t spanBytes = rowBytes + 8 * kMargin;
    const auto span = [&](int y) {
        return data + static_cast<std::ptrdiff_t>(y) * stride + 4 * (left - kMargin);
    };
    // Must follow the side columns: copying whole widened rows also fills the gutter's corners.
    for (int g = 1; g <= kMargin; ++g) {
        std::memcpy(span(top - g), span(top), spanBytes);
        std::memcpy(span(top + grid.tileHeight - 1 + g), span(top + grid.tileHeight - 1),
                    spanBytes);
    }
}

Picture tilesetPicture(const std::vector<const TileBytes*>& tiles, TileGrid grid, int columns) {
    // Rounds up, so 5 tiles in 4 columns take 2 rows; with no tiles at all one row remains, which
    // keeps the picture's size positive.
    const int rows = std::max(1, static_cast<int>((tiles.size() + columns - 1) / columns));
    Picture picture(tilesetSide(columns, grid.tileWidth), tilesetSide(rows, grid.tileHeight));
    cairo_surface_flush(picture.surface());
    unsigned char* data = cairo_image_surface_get_data(picture.surface());
    const int stride = cairo_image_surface_get_stride(picture.surface());
    for (std::size_t i = 0; i < tiles.size(); ++i) {
        const int column = static_cast<int>(i % columns), row = static_cast<int>(i / columns);
        placeTile(data, stride, *tiles[i], grid, kMargin + column * (grid.tileWidth + kSpacing),
                  kMargin + row * (grid.tileHeight + kSpacing));
    }
    // Tells cairo that the pixels were changed directly, behind its own drawing calls.
    cairo_surface_mark_dirty(picture.surface());
    return picture;
}

// Each gid becomes four bytes, lowest first, whatever the host's byte order: 258 is stored as 2,
// 1, 0, 0.
std::string encodeLayer(const std::vector<std::uint32_t>& gids) {
    std::vector<std::uint8_t> raw;
    raw.reserve(gids.size() * 4);
    for (std::uint32_t gid : gids)
        for (int shift = 0; shift < 32; shift += 8) raw.push_back((gid >> shift) & 0xffu);
    // Starts as the worst-case length; compress2 replaces it with the real one, to which the
    // buffer is then cut.
    uLongf size = compressBound(raw.size());
    std::vector<std::uint8_t> packed(size);
    if (compress2(packed.data(), &size, raw.data(), raw.size(), 9) != Z_OK)
        throw std::runtime_error("zlib could not compress a tile layer");
    packed.resize(size);
    return engine::encodeBase64(packed);
}

}  // namespace

void writeTileMap(const std::filesystem::path& folder, const std::string& name, TileGrid grid,
                  const std::vector<MapPage>& pages, Rgb ink) {
    if (pages.empty()) throw std::runtime_error(name + ": a tile map needs at least one page");
    const int width = pages.front().picture.width(), height = pages.front().picture.height();
    for (const auto& page : pages)
        if (page.picture.width() != width || page.picture.height() != height)
            throw std::runtime_error(name + ": pages differ in size");
    // Both tile sides must be non-zero, as they divide here and below.
    if (width % grid.tileWidth || height % grid.tileHeight)
        throw std::runtime_error(name + ": the map is not a whole number of tiles");
    const int columns = width / grid.tileWidth, rows = height / grid.tileHeight;

    std::map<TileBytes, std::uint32_t> index;
    const Tiling tiling = cutTiles(pages, grid, columns, rows, index);
    // Solves tilesetSide(n) <= kMaxTextureSide for n. With 32-texel tiles, 2048 / 34 gives 60
    // columns, 2040 texels wide.
    const int fitting = (kMaxTextureSide - 2 * kMargin + kSpacing) / (grid.tileWidth + kSpacing);
    // At least one column even when every tile is empty, since tilesetPicture divides by this
    // number.
    const int tilesetColumns =
        std::max(1, std::min(static_cast<int>(tiling.tiles.size()), fitting));
    const Picture tileset = tilesetPicture(tiling.tiles, grid, tilesetColumns);
    // Tiles beyond the fitting columns go into further rows, so a growing tile count shows up in
    // the height.
    if (tileset.height() > kMaxTextureSide)
        throw std::runtime_error(name + ": too many distinct tiles for one tileset image");
    tileset.saveInOneColour(folder / (name + ".png"), ink);

    // Counted ahead because nextobjectid belongs to the map element, which is written before the
    // objects.
    long long objects = 0;
    for (const auto& page : pages) objects += static_cast<long long>(page.checkpoints.size());
    engine::XmlWriter xml;
    // Tile layers and object groups share one run of ids: 20 pages use 1 to 20 and 21 to 40, so
    // nextlayerid is 41.
    xml.open("map")
        .attribute("version", "1.0")
        .attribute("orientation", "orthogonal")
        .attribute("renderorder", "right-down")
        .attribute("width", static_cast<long long>(columns))
        .attribute("height", static_cast<long long>(rows))
        .attribute("tilewidth", static_cast<long long>(grid.tileWidth))
        .attribute("tileheight", static_cast<long long>(grid.tileHeight))
        .attribute("infinite", 0LL)
        .attribute("nextlayerid", static_cast<long long>(2 * pages.size() + 1))
        .attribute("nextobjectid", objects + 1);
    // Spacing and margin must match the layout in tilesetPicture, as readers work out each tile's
    // rectangle from them. A firstgid of 1 matches the first number cutTiles gives.
    xml.open("tileset")
        .attribute("firstgid", 1LL)
        .attribute("name", name)
        .attribute("tilewidth", static_cast<long long>(grid.tileWidth))
        .attribute("tileheight", static_cast<long long>(grid.tileHeight))
        .attribute("spacing", static_cast<long long>(kSpacing))
        .attribute("margin", static_cast<long long>(kMargin))
        .attribute("tilecount", static_cast<long long>(tiling.tiles.size()))
        .attribute("columns", static_cast<long long>(tilesetColumns));
    // A bare file name, since the PNG lies in the same folder as the map.
    xml.open("image")
        .attribute("source", name + ".png")
        .attribute("width", static_cast<long long>(tileset.width()))
        .attribute("height", static_cast<long long>(tileset.height()))
        .close();
    xml.close();
    for (std::size_t k = 0; k < pages.size(); ++k) {
        // Named from a held number: GCC 12 takes a literal put in front of a
        // temporary string for an overlapping copy (-Wrestrict).
        const std::string number = std::to_string(k + 1);
        xml.open("layer")
            .attribute("id", static_cast<long long>(k + 1))
            .attribute("name", "w" + number)
            .attribute("width", static_cast<long long>(columns))
            .attribute("height", static_cast<long long>(rows));
        xml.open("data")
            .attribute("encoding", "base64")
            .attribute("compression", "zlib")
            .text(encodeLayer(tiling.gids[k]))
            .close();
        xml.close();
    }
    // Runs on across the groups, so ids are unique in the whole map and end just below
    // nextobjectid.
    long long objectId = 1;
    for (std::size_t k = 0; k < pages.size(); ++k) {
        const std::string number = std::to_string(k + 1);
        xml.open("objectgroup")
            .attribute("id", static_cast<long long>(pages.size() + k + 1))
            .attribute("name", "o" + number);
        for (const auto& checkpoint : pages[k].checkpoints) {
            // The name is the stroke counted from 1. Rounding can push a point onto the far edge,
            // so the clamp holds it inside: on a map 640 wide, 639.7 rounds to 640 and becomes
            // 639.
            xml.open("object")
                .attribute("id", objectId++)
                .attribute("name", std::to_string(checkpoint.stroke + 1))
                .attribute("x", std::clamp(std::llround(checkpoint.x), 0LL, width - 1LL))
                .attribute("y", std::clamp(std::llround(checkpoint.y), 0LL, height - 1LL))
                .close();
        }
        xml.close();
    }
    const std::string text = xml.finish();
    const auto file = folder / (name + ".tmx");
    std::filesystem::create_directories(folder);
    // Binary mode keeps line ends the same on every platform.
    std::ofstream out(file, std::ios::binary);
    out << text;
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace assetgen
