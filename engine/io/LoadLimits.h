#pragma once
// What reading one resource may cost, in one place. Each loader refuses a
// file beyond these with a line that names the limit, so that a broken or
// hostile file costs at most this much memory and time, while every file
// within them loads: the limits and the caps agree (a picture at the texel
// limit fits the allocation cap in every format its decoders read).
#include <cstddef>
#include <cstdint>

namespace engine {

// Any resource file, as read into memory.
inline constexpr std::size_t kMaxFileBytes = 64u << 20;

// Pictures, every format alike: the side and the texel count.
inline constexpr std::int64_t kMaxImageSide = 16384;
inline constexpr std::int64_t kMaxImageTexels = 16 * 1024 * 1024;
// No block a decoder allocates is larger. Decoders size buffers from header
// fields, so a crafted header could ask for gigabytes; the largest a valid
// picture needs is a 16-bit RGBA one at the texel limit with a filter byte
// per row.
inline constexpr std::size_t kMaxDecodeAllocation =
    static_cast<std::size_t>(8 * kMaxImageTexels + kMaxImageSide);

// XML documents (property lists, atlases, particles, maps, tilesets):
// their text, element nesting, and elements and attributes together.
inline constexpr std::size_t kMaxXmlBytes = 32u << 20;
inline constexpr int kMaxXmlDepth = 64;
inline constexpr std::size_t kMaxXmlNodes = 1u << 18;

// Tile maps, for the whole map with its external tilesets and templates:
// tiles in all its layers together, tilesets and the tile slots of all of
// them, layers and object groups, objects, and the text of the templates
// its objects use. (A property list is held to the XML limits alone.)
inline constexpr std::int64_t kMaxTmxTiles = 1 << 22;
inline constexpr int kMaxTmxTilesets = 1024;
inline constexpr std::int64_t kMaxTmxTileSlots = 1 << 16;
inline constexpr int kMaxTmxLayers = 4096;
inline constexpr int kMaxTmxObjects = 1 << 14;
inline constexpr std::size_t kMaxTmxTemplateBytes = 4u << 20;

}  // namespace engine
