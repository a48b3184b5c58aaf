#pragma once
// What fills the window around the game when its shape is not the design's:
// the frame itself, shrunk to a few dozen pixels, softened and dimmed, which
// the renderer stretches over the whole window with its linear filter. It
// reads as the scene going on out of focus beyond the game's edges, in the
// scene's own colours, and stays calm because it changes only a few times a
// second.
#include <SDL2/SDL_render.h>

#include <cstdint>

#include "engine/render/Image.h"
#include "hosts/shared/Framing.h"

namespace engine {
class Canvas;
}

namespace hosts::desktop {

// `frame` (opaque) averaged over blocks of `block` x `block` pixels (a
// partial block at the right and bottom edges counts what it holds), then
// blurred once more over each pixel's neighbours.
engine::Image blurredMiniature(const engine::Image& frame, int block);

class Backdrop {
public:
    explicit Backdrop(SDL_Renderer* renderer) : renderer_(renderer) {}
    ~Backdrop();
    Backdrop(const Backdrop&) = delete;
    Backdrop& operator=(const Backdrop&) = delete;

    // Takes a new miniature of the frame when it changed, at most every few
    // frames, then draws it over `where` (drawable pixels).
    void draw(const engine::Canvas& frame, const hosts::PixelRect& where);

private:
    bool refresh(const engine::Image& frame);

    SDL_Renderer* renderer_;
    SDL_Texture* texture_ = nullptr;
    int width_ = 0;
    int height_ = 0;
    std::uint64_t shown_ = 0;  // the frame's content id when last taken
    int framesSince_ = 0;
};

}  // namespace hosts::desktop
