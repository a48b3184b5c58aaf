/*
 * Turns SDL mouse and finger events into engine touches that begin, move and end under one id.
 * translate() sorts events by kind; the handlers map the position to drawable pixels, then to
 * design units, and keep each touch that is down in mouse_ or fingers_. That record decides what
 * follows: moves and releases without a recorded start give nothing. cancelAll() ends whatever is
 * still recorded.
 */
#include "hosts/desktop/TouchInput.h"

#include <SDL2/SDL_mouse.h>
#include <SDL2/SDL_touch.h>

#include <set>

namespace hosts::desktop {
namespace {

engine::TouchEvent touch(engine::TouchPhase phase, int id, engine::Vec2 at) {
    return {phase, id, at.x, at.y};
}

}  // namespace

// Mouse and fingers share one set of ids: with 0 and 2 in use this gives 1. The caller must record
// the id before asking for another, or it gets the same one.
int TouchInput::freeId() const {
    std::set<int> used;
    if (mouse_) used.insert(mouse_->id);
    for (const auto& [key, down] : fingers_) used.insert(down.id);
    int id = 0;
    while (used.count(id)) ++id;
    return id;
}

TouchInput::Point TouchInput::fromWindowPoint(float x, float y,
                                              const SurfaceGeometry& surface) const {
    // Mouse positions are in screen points: a window 800 wide with a drawable of 1600 gives 2, so
    // x 100 becomes pixel 200. A window without size keeps a scale of 1 rather than dividing by
    // zero.
    const float sx = surface.window.width > 0 ? surface.drawable.width / surface.window.width : 1;
    const float sy =
        surface.window.height > 0 ? surface.drawable.height / surface.window.height : 1;
    return fromDrawable(x * sx, y * sy, surface);
}

TouchInput::Point TouchInput::fromNormalized(float x, float y,
                                             const SurfaceGeometry& surface) const {
    return fromDrawable(x * surface.drawable.width, y * surface.drawable.height, surface);
}

TouchInput::Point TouchInput::fromDrawable(float x, float y, const SurfaceGeometry& surface) const {
    const hosts::PixelRect& on = surface.surface;
    // The director counts from the surface's corner, while contains() takes drawable pixels: with
    // the surface at x 200, a point at 300 is converted from 100 but tested as 300.
    return {director_.convertToDesign({x - on.x, y - on.y}), on.contains(x, y)};
}

void TouchInput::translate(const SDL_Event& event, const SurfaceGeometry& surface,
                           std::vector<engine::TouchEvent>& out) {
    switch (event.type) {
        case SDL_MOUSEBUTTONDOWN:
        case SDL_MOUSEBUTTONUP:
        case SDL_MOUSEMOTION:
            translateMouse(event, surface, out);
            break;
        case SDL_FINGERDOWN:
        case SDL_FINGERMOTION:
        case SDL_FINGERUP:
            translateFinger(event.tfinger, surface, out);
            break;
        default:
            break;
    }
}

void TouchInput::translateMouse(const SDL_Event& event, const SurfaceGeometry& surface,
                                std::vector<engine::TouchEvent>& out) {
    if (event.type == SDL_MOUSEMOTION) {
        // Without the button held there is no touch to move, so plain hovering is dropped.
        if (event.motion.which == SDL_TOUCH_MOUSEID || !mouse_) return;
        mouse_->at = fromWindowPoint(static_cast<float>(event.motion.x),
                                     static_cast<float>(event.motion.y), surface)
                         .at;
        out.push_back(touch(engine::TouchPhase::Moved, mouse_->id, mouse_->at));
        return;
    }
    const SDL_MouseButtonEvent& button = event.button;
    if (button.which == SDL_TOUCH_MOUSEID || button.button != SDL_BUTTON_LEFT) return;
    const Point point =
        fromWindowPoint(static_cast<float>(button.x), static_cast<float>(button.y), surface);
    const engine::Vec2 at = point.at;
    if (event.type == SDL_MOUSEBUTTONDOWN) {
        // A press while one is already held would replace its id, and that touch would never end.
        if (mouse_ || !point.onSurface) return;
        mouse_ = Down{freeId(), at};
        out.push_back(touch(engine::TouchPhase::Began, mouse_->id, at));
    } else if (mouse_) {
        // The release counts wherever it happens, on the surface or off it, so a started touch is
        // not left down.
        out.push_back(touch(engine::TouchPhase::Ended, mouse_->id, at));
        mouse_.reset();
    }
}

void TouchInput::translateFinger(const SDL_TouchFingerEvent& finger, const SurfaceGeometry& surface,
                                 std::vector<engine::TouchEvent>& out) {
    // A mouse turned into a finger by SDL is already served as the mouse.
    if (finger.touchId == SDL_MOUSE_TOUCHID) return;
    const FingerKey key{finger.touchId, finger.fingerId};
    const Point point = fromNormalized(finger.x, finger.y, surface);
    const engine::Vec2 at = point.at;
    const auto it = fingers_.find(key);
    if (finger.type == SDL_FINGERDOWN) {
        if (it != fingers_.end() || !point.onSurface) return;
        const Down down{freeId(), at};
        fingers_.emplace(key, down);
        out.push_back(touch(engine::TouchPhase::Began, down.id, at));
        return;
    }
    if (it == fingers_.end()) return;
    // Stored as well as sent, because cancelAll() reports the last known position.
    it->second.at = at;
    if (finger.type == SDL_FINGERMOTION) {
        out.push_back(touch(engine::TouchPhase::Moved, it->second.id, at));
    } else {
        out.push_back(touch(engine::TouchPhase::Ended, it->second.id, at));
        // Erased only after its id has been sent; from here freeId() may give that id to a new
        // touch.
        fingers_.erase(it);
    }
}

// With the records cleared, releases that arrive later for these touches find nothing and add no
// second ending.
void TouchInput::cancelAll(std::vector<engine::TouchEvent>& out) {
    if (mouse_) out.push_back(touch(engine::TouchPhase::Cancelled, mouse_->id, mouse_->at));
    for (const auto& [key, down] : fingers_) {
        out.push_back(touch(engine::TouchPhase::Cancelled, down.id, down.at));
    }
    mouse_.reset();
    fingers_.clear();
}

}  // namespace hosts::desktop
