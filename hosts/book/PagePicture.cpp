#include "hosts/book/PagePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/io/Base64.h"
#include "engine/render/ImageCodec.h"

namespace book {

std::string pagePicture(const engine::Image& frame, const engine::Rect& area) {
    // Rows are stored top first; the area is measured from the bottom.
    const int left = std::max(0, static_cast<int>(std::lround(area.origin.x)));
    const int top =
        std::max(0, static_cast<int>(std::lround(frame.height - area.origin.y - area.size.height)));
    const int right =
        std::min(frame.width, static_cast<int>(std::lround(area.origin.x + area.size.width)));
    const int bottom =
        std::min(frame.height, static_cast<int>(std::lround(frame.height - area.origin.y)));
    if (right <= left || bottom <= top) return {};

    // Whole blocks of texels averaged: quick, and enough for a thumbnail.
    const int step = std::max(
        1, (std::max(right - left, bottom - top) + kPagePictureSide - 1) / kPagePictureSide);
    engine::Image small((right - left) / step, (bottom - top) / step);
    if (small.empty()) return {};
    for (int y = 0; y < small.height; ++y) {
        std::uint8_t* out = small.row(y);
        for (int x = 0; x < small.width; ++x) {
            unsigned sum[4] = {0, 0, 0, 0};
            for (int dy = 0; dy < step; ++dy) {
                const std::uint8_t* in = frame.row(top + y * step + dy) + (left + x * step) * 4;
                for (int dx = 0; dx < step * 4; ++dx) sum[dx % 4] += in[dx];
            }
            for (int c = 0; c < 4; ++c)
                out[x * 4 + c] = static_cast<std::uint8_t>(sum[c] / (step * step));
        }
    }
    std::vector<std::uint8_t> png;
    if (!engine::encodePng(small, png)) return {};
    return "data:image/png;base64," + engine::encodeBase64(png);
}

}  // namespace book
