#pragma once
// The memory a window's pixels are drawn into by the processor, and how
// what was drawn there reaches the display: an image shared with the X
// server, handed over without waiting for the server to copy it
// (SharedXImage.h), or else SDL's window surface.
#include <SDL2/SDL_video.h>

#include <memory>
#include <string>
#include <vector>

#include "hosts/desktop/FrameScaler.h"

namespace hosts::desktop {

class WindowPixels {
public:
    virtual ~WindowPixels() = default;
    // The window's pixels, free to be written: whatever was sent before has
    // reached the display. `fresh` tells that they are new memory holding
    // nothing yet (the first frame, a new window size). False with SDL's
    // error when there are none.
    virtual bool begin(SurfacePixels& pixels, bool& fresh) = 0;
    // Hands the rectangles written since begin() on to the display.
    virtual bool send(const std::vector<SDL_Rect>& rects) = 0;
    // Where the pixels are, for the log.
    virtual std::string description() const = 0;
};

// Whether window pixels of `format` can be drawn here: 32 bits, either
// order of red and blue.
bool drawableFormat(Uint32 format);

// The shared image where the window is on an X server on this machine,
// SDL's window surface elsewhere.
std::unique_ptr<WindowPixels> openWindowPixels(SDL_Window* window);

}  // namespace hosts::desktop
