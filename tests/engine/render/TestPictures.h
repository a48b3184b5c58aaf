#pragma once
// Small pictures and pixel accessors shared by the rendering tests.
#include <array>
#include <cstdint>

#include "engine/render/Canvas.h"
#include "engine/render/Image.h"

namespace engine::testing {

using Texel = std::array<std::uint8_t, 4>;

inline Texel texelAt(const Image& image, int x, int y) {
    const std::uint8_t* p = image.row(y) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

// Surface pixel at canvas column x, image row y (row 0 is the top).
inline Texel pixelAt(const Canvas& canvas, int x, int y) { return texelAt(canvas.image(), x, y); }

inline void setTexel(Image& image, int x, int y, Texel t) {
    std::uint8_t* p = image.row(y) + x * 4;
    for (int k = 0; k < 4; ++k) p[k] = t[k];
}

// An opaque w x h picture whose texel (x, y) has red = 10 + 16 x + y,
// green = 200 - 10 y, blue = 17 (x, y) distinct, so misplaced texels show.
inline Image gradient(int w, int h) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            setTexel(image, x, y,
                     {std::uint8_t(10 + 16 * x + y), std::uint8_t(200 - 10 * y), 17, 255});
        }
    }
    return image;
}

inline Image solid(int w, int h, Texel t) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) setTexel(image, x, y, t);
    }
    return image;
}

}  // namespace engine::testing
