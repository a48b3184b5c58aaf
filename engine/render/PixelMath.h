#pragma once
// Integer pixel arithmetic of the compositor, shared by its drawing paths.
// Everything is exact integer math so every host produces the same bytes.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>

#include "engine/core/Color.h"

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

inline std::uint32_t load32(const std::uint8_t* p) {
    std::uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}

}  // namespace engine::pixel
