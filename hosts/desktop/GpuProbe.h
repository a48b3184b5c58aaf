#pragma once
// Whether anything but the processor could draw into a window, asked before
// any GL is set up: on a display without a GPU, making a GL context costs a
// tenth of a second and then draws with the processor anyway.
#include <SDL2/SDL_video.h>

namespace hosts::desktop {

// True when the window's display certainly has no GPU to draw with: an X
// server that offers no direct rendering (Xvfb, a remote display). False
// where it cannot tell without GL.
bool displayHasNoGpu(SDL_Window* window);

}  // namespace hosts::desktop
