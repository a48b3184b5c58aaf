#include "hosts/desktop/Backdrop.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/render/Canvas.h"

namespace hosts::desktop {
namespace {

// Frame pixels per miniature pixel, and how often (in frames) a changing
// scene is taken again: a fish swimming past moves the colours beyond the
// edges six times a second, softly.
constexpr int kBlock = 32;
constexpr int kFramesBetween = 10;
// The backdrop stays behind the game: its colours at 80 %.
constexpr int kDim = 204;

// Each pixel the mean of itself and its neighbours (edges repeated).
engine::Image softened(const engine::Image& in) {
    engine::Image out(in.width, in.height);
    for (int y = 0; y < in.height; ++y) {
        for (int x = 0; x < in.width; ++x) {
            int sum[4] = {};
            for (int dy = -1; dy <= 1; ++dy) {
                const std::uint8_t* row = in.row(std::clamp(y + dy, 0, in.height - 1));
                for (int dx = -1; dx <= 1; ++dx) {
                    const std::uint8_t* p = row + 4 * std::clamp(x + dx, 0, in.width - 1);
                    for (int c = 0; c < 4; ++c) sum[c] += p[c];
                }
            }
            for (int c = 0; c < 4; ++c)
                out.row(y)[4 * x + c] = static_cast<std::uint8_t>(sum[c] / 9);
        }
    }
    return out;
}

}  // namespace

engine::Image blurredMiniature(const engine::Image& frame, int block) {
    if (frame.empty() || block <= 0) return {};
    engine::Image small((frame.width + block - 1) / block, (frame.height + block - 1) / block);
    for (int y = 0; y < small.height; ++y) {
        for (int x = 0; x < small.width; ++x) {
            int sum[4] = {};
            int count = 0;
            for (int fy = y * block; fy < std::min(frame.height, (y + 1) * block); ++fy) {
                const std::uint8_t* row = frame.row(fy);
                for (int fx = x * block; fx < std::min(frame.width, (x + 1) * block); ++fx) {
                    for (int c = 0; c < 4; ++c) sum[c] += row[4 * fx + c];
                    ++count;
                }
            }
            for (int c = 0; c < 4; ++c)
                small.row(y)[4 * x + c] = static_cast<std::uint8_t>(sum[c] / count);
        }
    }
    return softened(small);
}

bool Backdrop::refresh(const engine::Canvas& frame) {
    ++framesSince_;
    if (!miniature_.empty() && (frame.contentId() == shown_ || framesSince_ < kFramesBetween)) {
        return false;
    }
    engine::Image small = blurredMiniature(frame.image(), kBlock);
    if (small.empty()) return false;
    for (std::size_t i = 0; i < small.pixels.size(); i += 4) {
        for (int c = 0; c < 3; ++c) small.pixels[i + c] = small.pixels[i + c] * kDim / 255;
    }
    miniature_ = std::move(small);
    shown_ = frame.contentId();
    framesSince_ = 0;
    return true;
}

}  // namespace hosts::desktop
