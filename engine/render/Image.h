#pragma once
// A picture in memory: RGBA8, premultiplied alpha, rows stored top first.
#include <cstdint>

#include "engine/core/UninitialisedBytes.h"

namespace engine {

struct Image {
    int width = 0;
    int height = 0;
    // width * height * 4 bytes; growing it leaves the new bytes unset.
    UninitialisedBytes pixels;

    Image() = default;
    // A transparent picture of w x h.
    Image(int w, int h) : width(w), height(h), pixels(static_cast<std::size_t>(w) * h * 4, 0) {}

    bool empty() const { return width <= 0 || height <= 0; }
    std::uint8_t* row(int y) { return pixels.data() + static_cast<std::size_t>(y) * width * 4; }
    const std::uint8_t* row(int y) const {
        return pixels.data() + static_cast<std::size_t>(y) * width * 4;
    }
};

}  // namespace engine
