#pragma once
// How a finished frame reaches the window: through an SDL renderer where a
// GPU draws, or straight onto the window's own pixels where the processor
// would draw either way.
#include <string>

#include "engine/core/Geometry.h"
#include "hosts/shared/Framing.h"

namespace engine {
class Canvas;
}

namespace hosts::desktop {

class Presenter {
public:
    virtual ~Presenter() = default;
    // The window's drawable in pixels.
    virtual engine::Size drawableSize() const = 0;
    // Shows `frame` with the cover fit in `framing.surface`, the backdrop
    // around it. False (with SDL's error) when nothing could be shown.
    virtual bool present(const engine::Canvas& frame, const Framing& framing) = 0;
    // The window's pixels were lost (uncovered, resized): the next frame
    // shows everything again.
    virtual void invalidate() {}
    // Whether presenting waits for the display's refresh.
    virtual bool vsync() const { return false; }
    // What draws, for the log: "opengl with vsync", "the processor".
    virtual std::string description() const = 0;
};

}  // namespace hosts::desktop
