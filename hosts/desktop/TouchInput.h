#pragma once
// SDL's mouse and finger events as the engine's touches, in design units.
// The left mouse button is one finger; each finger on a touch screen is its
// own. Ids are the smallest not in use, so a lone finger or the mouse is
// touch 0 as on a phone, and a second finger is 1. Touches SDL synthesises
// from the other kind (a mouse from a finger) are ignored, so nothing
// arrives twice.
#include <SDL2/SDL_events.h>

#include <cstdint>
#include <map>
#include <optional>
#include <utility>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/runtime/Director.h"
#include "hosts/shared/Framing.h"

namespace hosts::desktop {

// The window in screen points (mouse coordinates) and its drawable in
// pixels, which differ on high-DPI screens, and the part of the drawable the
// game is drawn into (the director's frame size is its size).
struct SurfaceGeometry {
    engine::Size window;
    engine::Size drawable;
    hosts::PixelRect surface;
};

class TouchInput {
public:
    // Positions are mapped with the director's cover fit, read at each event.
    // A touch that starts outside the surface (on the backdrop) is ignored;
    // one that started on it is followed anywhere.
    explicit TouchInput(const engine::Director& director) : director_(director) {}

    // Appends the touches `event` makes (none for other events).
    void translate(const SDL_Event& event, const SurfaceGeometry& surface,
                   std::vector<engine::TouchEvent>& out);
    // Cancels every touch that is down, where it last was (the window went
    // away under the fingers).
    void cancelAll(std::vector<engine::TouchEvent>& out);
    bool anyDown() const { return mouse_.has_value() || !fingers_.empty(); }

private:
    struct Down {
        int id = 0;
        engine::Vec2 at;
    };
    // SDL names a finger by its device and its number on that device.
    using FingerKey = std::pair<std::int64_t, std::int64_t>;

    int freeId() const;
    // A point in design units, and whether it lies on the surface.
    struct Point {
        engine::Vec2 at;
        bool onSurface = false;
    };
    Point fromWindowPoint(float x, float y, const SurfaceGeometry& surface) const;
    Point fromNormalized(float x, float y, const SurfaceGeometry& surface) const;
    Point fromDrawable(float x, float y, const SurfaceGeometry& surface) const;
    void translateMouse(const SDL_Event& event, const SurfaceGeometry& surface,
                        std::vector<engine::TouchEvent>& out);
    void translateFinger(const SDL_TouchFingerEvent& finger, const SurfaceGeometry& surface,
                         std::vector<engine::TouchEvent>& out);

    const engine::Director& director_;
    std::optional<Down> mouse_;
    std::map<FingerKey, Down> fingers_;
};

}  // namespace hosts::desktop
