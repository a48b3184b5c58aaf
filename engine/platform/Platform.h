#pragma once
// What a host supplies to the engine: the seam between the two. A host (SDL
// window, web page, headless test driver) implements Platform, installs it
// with Director::setPlatform, translates its native input into TouchEvent
// values at the edge and calls Director::mainLoop once per frame.
#include "engine/core/Geometry.h"

namespace engine {

class Canvas;

// The engine's platform values as the game reads them.
enum class DeviceProfile { Android, iPhone, iPad, Other };

enum class TouchPhase { Began, Moved, Ended, Cancelled };

// One finger event, already in design units (Director::convertToDesign maps
// host pixels). Queued into the director and dispatched at the start of the
// next frame, in arrival order.
struct TouchEvent {
    TouchPhase phase = TouchPhase::Began;
    int id = 0;
    float x = 0;
    float y = 0;
};

class Platform {
public:
    virtual ~Platform() = default;
    virtual DeviceProfile deviceProfile() const = 0;
    // The drawing surface in host pixels.
    virtual Size frameSize() const = 0;
    // Monotonic seconds from an arbitrary origin.
    virtual double now() const = 0;
    // Shows a finished frame: the director's design-size framebuffer,
    // opaque, top row first. The host scales it with the cover fit
    // (Director::fitScale); Canvas::changedSince tells a host that keeps the
    // last frame shown what to copy again.
    virtual void present(const Canvas& frame) = 0;
};

// The installed platform's profile; Other when none is installed.
DeviceProfile currentDeviceProfile();

}  // namespace engine
