#pragma once
// Small pictures and pixel accessors shared by the rendering tests.
#include <array>
#include <cstdint>
#include <cstring>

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

// A copy of a canvas's pixels kept as a host keeps the frame it shows:
// brought up to date by copying only what Canvas::changedSince reports.
struct ShownCopy {
    Image pixels;
    std::uint64_t shown = 0;
    long copied = 0;  // pixels copied by the last update

    // False when a reported box is empty or leaves the surface.
    bool update(const Canvas& canvas) {
        const Image& from = canvas.image();
        if (pixels.width != from.width || pixels.height != from.height) {
            pixels = Image(from.width, from.height);
        }
        copied = 0;
        for (const Canvas::Box& b : canvas.changedSince(shown)) {
            if (b.x0 < 0 || b.y0 < 0 || b.x1 > from.width || b.y1 > from.height || b.x0 >= b.x1 ||
                b.y0 >= b.y1) {
                return false;
            }
            for (int y = b.y0; y < b.y1; ++y) {
                std::memcpy(pixels.row(y) + b.x0 * 4, from.row(y) + b.x0 * 4,
                            std::size_t(b.x1 - b.x0) * 4);
            }
            copied += long(b.x1 - b.x0) * (b.y1 - b.y0);
        }
        shown = canvas.contentId();
        return true;
    }
};

}  // namespace engine::testing
