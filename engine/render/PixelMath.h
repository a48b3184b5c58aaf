#pragma once
// Integer pixel arithmetic of the compositor, shared by its drawing paths.
// Everything is exact integer math so every host produces the same bytes.
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Color.h"
#include "engine/render/PixelVectors.h"

namespace engine::pixel {

// a * b / 255, rounded to nearest, exact for a, b in 0..255.
inline std::uint32_t mul255(std::uint32_t a, std::uint32_t b) {
    const std::uint32_t t = a * b + 128;
    return (t + (t >> 8)) >> 8;
}

inline std::uint8_t unitToByte(float v) {
    if (!(v > 0)) return 0;
    if (v >= 1) return 255;
    return static_cast<std::uint8_t>(std::lround(v * 255.0f));
}

// A premultiplied colour as bytes; rgb never exceeds alpha, so source-over cannot overflow.
struct Rgba {
    std::uint32_t r = 0, g = 0, b = 0, a = 0;

    static Rgba fromPremultiplied(Color4F c) {
        Rgba out{unitToByte(c.r), unitToByte(c.g), unitToByte(c.b), unitToByte(c.a)};
        out.r = std::min(out.r, out.a), out.g = std::min(out.g, out.a),
        out.b = std::min(out.b, out.a);
        return out;
    }
    bool isWhite() const { return r == 255 && g == 255 && b == 255 && a == 255; }
};

inline void blendOver(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                      std::uint32_t a) {
    const std::uint32_t k = 255 - a;
    d[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, r + mul255(d[0], k)));
    d[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, g + mul255(d[1], k)));
    d[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, b + mul255(d[2], k)));
    d[3] = static_cast<std::uint8_t>(a + mul255(d[3], k));
}

inline void blendAdd(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b,
                     std::uint32_t a) {
    d[0] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, d[0] + r));
    d[1] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, d[1] + g));
    d[2] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, d[2] + b));
    d[3] = static_cast<std::uint8_t>(std::min<std::uint32_t>(255, d[3] + a));
}

// Packed forms: one texel as a 32-bit word, R in the low byte (every host we
// build for is little-endian). Results equal the per-channel forms above for
// valid premultiplied texels (colour never above alpha).
static_assert(std::endian::native == std::endian::little, "texels are read as little-endian words");

inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
inline void store32(std::uint8_t* p, std::uint32_t v) { std::memcpy(p, &v, 4); }
inline std::uint32_t alphaOf(std::uint32_t texel) { return texel >> 24; }

// Every channel times k / 255, rounded as mul255.
inline std::uint32_t scale32(std::uint32_t texel, std::uint32_t k) {
    std::uint32_t rb = (texel & 0x00FF00FFu) * k + 0x00800080u;
    rb = ((rb + ((rb >> 8) & 0x00FF00FFu)) >> 8) & 0x00FF00FFu;
    std::uint32_t ga = ((texel >> 8) & 0x00FF00FFu) * k + 0x00800080u;
    ga = (ga + ((ga >> 8) & 0x00FF00FFu)) & 0xFF00FF00u;
    return rb | ga;
}

// Premultiplied source-over.
inline std::uint32_t over32(std::uint32_t src, std::uint32_t dst) {
    return src + scale32(dst, 255 - alphaOf(src));
}

inline std::uint32_t add32(std::uint32_t src, std::uint32_t dst) {
    std::uint32_t out = 0;
    for (int shift = 0; shift < 32; shift += 8) {
        const std::uint32_t sum = ((src >> shift) & 255) + ((dst >> shift) & 255);
        out |= std::min<std::uint32_t>(sum, 255) << shift;
    }
    return out;
}

// A premultiplied tint applied to a texel: one multiply for a plain fade,
// one per channel for a colour.
struct Tint32 {
    std::uint32_t r, g, b, a;
    bool uniform;  // r == g == b == a

    explicit Tint32(const Rgba& t) : r(t.r), g(t.g), b(t.b), a(t.a) {
        uniform = r == a && g == a && b == a;
    }
    // The factors for the vector forms: mul255 by them is apply.
    Lanes lanes() const { return channels(r, g, b, a); }
    std::uint32_t apply(std::uint32_t texel) const {
        if (uniform) return scale32(texel, a);
        return mul255(texel & 255, r) | mul255((texel >> 8) & 255, g) << 8 |
               mul255((texel >> 16) & 255, b) << 16 | mul255(texel >> 24, a) << 24;
    }
};

// Four channels spread into 16-bit lanes, for weighted sums of texels.
inline std::uint64_t spread(std::uint32_t texel) {
    std::uint64_t v = texel;
    v = (v | (v << 16)) & 0x0000FFFF0000FFFFull;
    return (v | (v << 8)) & 0x00FF00FF00FF00FFull;
}
inline std::uint32_t gather(std::uint64_t lanes) {
    lanes &= 0x00FF00FF00FF00FFull;
    lanes = (lanes | (lanes >> 8)) & 0x0000FFFF0000FFFFull;
    return static_cast<std::uint32_t>(lanes | (lanes >> 16));
}
// (a * (256 - w) + b * w) / 256 in every lane, w in 0..256, truncated.
inline std::uint64_t lerpLanes(std::uint64_t a, std::uint64_t b, std::uint32_t w) {
    return ((a * (256 - w) + b * w) >> 8) & 0x00FF00FF00FF00FFull;
}

}  // namespace engine::pixel
