#pragma once
// A window's pixels in memory shared with the X server (MIT-SHM), on a
// connection of their own. Sending a frame only asks the server to copy it;
// the server copies while the game goes on with its next frame, and only
// writing the pixels again waits for that copy to be done. (SDL's window
// surface waits for it at once, which on a server without a GPU costs as
// much again as scaling the frame.)
#include <SDL2/SDL_video.h>

#include <memory>

#include "hosts/desktop/WindowPixels.h"

namespace hosts::desktop {

// Null when the window is not on X, or its server cannot share memory with
// this process (a remote display) or draws pixels of other than 32 bits.
std::unique_ptr<WindowPixels> openSharedXImage(SDL_Window* window);

}  // namespace hosts::desktop
