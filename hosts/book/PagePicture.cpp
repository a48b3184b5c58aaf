/*
 * Cuts an area out of a frame and shrinks it to a small grey PNG, returned as a data URL. The area
 * is turned into texel bounds clamped to the frame, then averaged block by block and encoded; an
 * empty string stands for nothing to show or a failed encoding.
 */
#include "hosts/book/PagePicture.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/io/Base64.h"
#include "engine/render/ImageCodec.h"

namespace hosts::book {

std::string pagePicture(const engine::Image& frame, const engine::Rect& area) {
    // Rows are stored top first; the area is measured from the bottom.
    const int left = std::max(0, static_cast<int>(std::lround(area.origin.x)));
    // In a frame 640 high, an area at y 100 and 200 high covers rows 340 up to 540.
    const int top =
        std::max(0, static_cast<int>(std::lround(frame.height - area.origin.y - area.size.height)));
    const int right =
        std::min(frame.width, static_cast<int>(std::lround(area.origin.x + area.size.width)));
    const int bottom =
        std::min(frame.height, static_cast<int>(std::lround(frame.height - area.origin.y)));
    if (right <= left || bottom <= top) return {};

    // Whole blocks of texels averaged into grey: quick, and enough for a
    // thumbnail of ink on paper.
    const int step = std::max(
        1, (std::max(right - left, bottom - top) + kPagePictureSide - 1) / kPagePictureSide);
    // The step rounds up so the longer side fits: 400 x 300 gives step 3 and 133 x 100 blocks.
    // Texels left over at the right and bottom are dropped.
    const int width = (right - left) / step;
    const int height = (bottom - top) / step;
    if (width <= 0 || height <= 0) return {};
    std::vector<std::uint8_t> grey(static_cast<std::size_t>(width) * height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            unsigned sum = 0;
            for (int dy = 0; dy < step; ++dy) {
                const std::uint8_t* in = frame.row(top + y * step + dy) + (left + x * step) * 4;
                for (int dx = 0; dx < step; ++dx, in += 4) {
                    // The weights add up to 256, so white stays 255 after the shift.
                    sum += (54u * in[0] + 183u * in[1] + 19u * in[2]) >> 8;
                }
            }
            grey[static_cast<std::size_t>(y) * width + x] =
                static_cast<std::uint8_t>(sum / static_cast<unsigned>(step * step));
        }
    }
    std::vector<std::uint8_t> png;
    if (!engine::encodeGreyPng(grey, width, height, png)) return {};
    return "data:image/png;base64," + engine::encodeBase64(png);
}

}  // namespace hosts::book
