#pragma once
// What fills the window around the game when its shape is not the design's:
// the frame itself, shrunk to a few dozen pixels, softened and dimmed, which
// the window stretches over its whole area with a linear filter. It
// reads as the scene going on out of focus beyond the game's edges, in the
// scene's own colours, and stays calm because it changes only a few times a
// second.
#include <cstdint>

#include "engine/render/Image.h"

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
    // Takes a new miniature of the frame when it changed, at most every few
    // frames (always when there is none yet); whether it took one.
    bool refresh(const engine::Canvas& frame);
    // The latest miniature, dimmed; empty before the first refresh.
    const engine::Image& miniature() const { return miniature_; }

private:
    engine::Image miniature_;
    std::uint64_t shown_ = 0;  // the frame's content id when last taken
    int framesSince_ = 0;
};

}  // namespace hosts::desktop
