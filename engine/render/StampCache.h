#pragma once
// Small textures drawn rotated or scaled (brush stamps, spinning stars) are
// resampled once per distinct rotation and scale; each draw then only places
// the prepared picture, shifting it by the fraction of a unit it needs.
// Internal to Canvas.
#include <cstdint>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"

namespace engine {
class Texture;
}

namespace engine::canvas_detail {

// A texture rectangle resampled through a linear map (no translation): its
// pixel (0, 0) (top-left) lies at canvas cell (originX, originY + height - 1).
// A transparent border of one texel surrounds the picture, so the filter that
// shifts it never reads outside.
struct PreparedStamp {
    Image image;
    int originX = 0, originY = 0;  // canvas units of the bottom-left corner, y up
    // Per row, the columns [begin, end) that hold anything but transparency.
    struct Span {
        int begin = 0, end = 0;
    };
    std::vector<Span> spans;
    // The alpha channel alone, rows from the top: what a black tint reads.
    std::vector<std::uint8_t> alpha;
    // Every texel is black (a black brush): any tint then only shades.
    bool black = false;
};

class StampCache {
public:
    // Sources larger than this are drawn directly.
    static constexpr float kMaxSourceTexels = 128 * 128;

    static StampCache& instance();
    // The texel rectangle `source` of `texture` resampled through `linear`,
    // made on first use; null when the result would be 1024 units or more
    // across (drawn directly instead).
    const PreparedStamp* prepare(const Texture& texture, const Rect& source, const Affine& linear);
    // The prepared picture for the key, or null when not yet made.
    const PreparedStamp* find(std::uint64_t serial, const Rect& source, const Affine& linear) const;
    const PreparedStamp& insert(std::uint64_t serial, const Rect& source, const Affine& linear,
                                PreparedStamp stamp);
    // `texture` with every texel tinted by `tint` (packed R G B A, alpha
    // 255, which keeps each clear and each opaque texel so), for a draw at
    // whole units to copy its opaque runs from: made the second time the
    // same texture is asked for at the same tint, as a picture tinted once
    // (a button pressed) is not worth keeping. Null until then, and for
    // textures over half a million texels, whose copy would hold up a frame.
    const Image* tinted(const Texture& texture, std::uint32_t tint);
    // Drops the pictures made from a texture that is going away, which no
    // draw can ask for again.
    void forget(std::uint64_t serial);

private:
    struct Key {
        std::uint64_t serial;
        float sx, sy, sw, sh, a, b, c, d;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        std::size_t operator()(const Key& k) const;
    };
    static Key keyOf(std::uint64_t serial, const Rect& source, const Affine& linear);
    static std::size_t bytesOf(const PreparedStamp& stamp);
    // Room for one more picture of `size` bytes.
    void makeRoom(std::size_t size);

    struct TintKey {
        std::uint64_t serial;
        std::uint32_t tint;
        bool operator==(const TintKey&) const = default;
    };
    struct TintKeyHash {
        std::size_t operator()(const TintKey& k) const;
    };
    static constexpr std::size_t kMaxTintedTexels = std::size_t{1} << 19;
    // The tints asked for once are forgotten wholesale beyond this many.
    static constexpr std::size_t kMaxTintsAsked = 1024;

    // Dropped wholesale when it outgrows this; a stroke needs at most 360 entries.
    static constexpr std::size_t kMaxBytes = 32u << 20;
    std::unordered_map<Key, PreparedStamp, KeyHash> stamps_;
    std::unordered_map<TintKey, Image, TintKeyHash> tinted_;
    std::unordered_set<TintKey, TintKeyHash> tintsAsked_;
    // The textures with stamps or tinted copies here: most textures released
    // (labels, pictures of a scene) never had one, and need no walk through
    // them all.
    std::unordered_set<std::uint64_t> stamped_;
    std::size_t bytes_ = 0;
};

}  // namespace engine::canvas_detail
