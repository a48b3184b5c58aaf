#pragma once
// Where a host puts the game on its screen. The engine fills the surface it
// is given with the cover fit and cuts off what overflows, so a screen far
// from the design's shape (a 19.5:9 phone, a 16:10 tablet, a tall desktop
// window) would lose the buttons near its edges. A host therefore gives the
// engine only the largest part of its screen that has about the design's
// shape, centred in the area not hidden by a notch or rounded corners, and
// shows a blurred, enlarged copy of the frame around it.
#include "engine/core/Geometry.h"

namespace hosts {

// The most the cover fit may still cut off each side of the design, as a
// share of its width or height. A screen this close to the design's shape
// (a 16:9 one for the 1136 x 640 design) is filled whole rather than framed
// by bars a pixel or two thin; any other gets the design's own shape. The
// puzzle's level buttons come within a unit of the design's top edge, so
// the share is kept below that.
constexpr double kMostCutPerSide = 0.001;

// Whole pixels of the host's screen, origin top-left.
struct PixelRect {
    int x = 0;
    int y = 0;
    int width = 0;
    int height = 0;

    constexpr bool operator==(const PixelRect&) const = default;
    constexpr bool empty() const { return width <= 0 || height <= 0; }
    // Edges included: a finger on the screen's very edge (SDL's 1.0) is on it.
    constexpr bool contains(double px, double py) const {
        return px >= x && py >= y && px <= x + width && py <= y + height;
    }
};

struct Framing {
    // What the engine draws into: the director's frame size is its size,
    // and a screen point p is the surface point p - (x, y).
    PixelRect surface;
    // Where the frame goes, scaled up to cover the whole screen around the
    // surface's centre, for the blurred backdrop (may reach past the screen).
    PixelRect backdrop;
    // Whether any of the screen lies outside the surface.
    bool hasBars = false;
};

// `screen`: the host's screen (canvas, drawable) in pixels; `safe`: the part
// of it that shows everything, the whole screen where nothing is hidden.
// An empty design (not yet set) or an empty safe area gives the whole
// screen as the surface.
Framing frameGame(engine::Size design, engine::Size screen, PixelRect safe);
inline Framing frameGame(engine::Size design, engine::Size screen) {
    return frameGame(design, screen,
                     {0, 0, static_cast<int>(screen.width), static_cast<int>(screen.height)});
}

}  // namespace hosts
