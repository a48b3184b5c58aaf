#include "hosts/desktop/Backdrop.h"

#include <algorithm>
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
constexpr Uint8 kDim = 204;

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

Backdrop::~Backdrop() {
    if (texture_) SDL_DestroyTexture(texture_);
}

bool Backdrop::refresh(const engine::Image& frame) {
    const engine::Image small = blurredMiniature(frame, kBlock);
    if (small.empty()) return false;
    if (!texture_ || width_ != small.width || height_ != small.height) {
        if (texture_) SDL_DestroyTexture(texture_);
        texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                     small.width, small.height);
        if (!texture_) return false;
        SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
        SDL_SetTextureColorMod(texture_, kDim, kDim, kDim);
        width_ = small.width;
        height_ = small.height;
    }
    return SDL_UpdateTexture(texture_, nullptr, small.pixels.data(), small.width * 4) == 0;
}

void Backdrop::draw(const engine::Canvas& frame, const hosts::PixelRect& where) {
    ++framesSince_;
    if (!texture_ || (frame.contentId() != shown_ && framesSince_ >= kFramesBetween)) {
        if (!refresh(frame.image())) return;
        shown_ = frame.contentId();
        framesSince_ = 0;
    }
    const SDL_Rect to{where.x, where.y, where.width, where.height};
    SDL_RenderCopy(renderer_, texture_, nullptr, &to);
}

}  // namespace hosts::desktop
