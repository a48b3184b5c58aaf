#include "hosts/desktop/WindowPixels.h"

#include <SDL2/SDL_error.h>
#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_surface.h>

#include "hosts/desktop/SharedXImage.h"

namespace hosts::desktop {
namespace {

// SDL's surface for the window: SDL copies the rectangles to the display
// and waits until they are there.
class SdlWindowSurface : public WindowPixels {
public:
    explicit SdlWindowSurface(SDL_Window* window) : window_(window) {
        // Else SDL would put the window's pixels into a texture of a GL
        // renderer of its own, the very cost drawing them here avoids.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
    }

    bool begin(SurfacePixels& pixels, bool& fresh) override {
        SDL_Surface* surface = SDL_GetWindowSurface(window_);
        if (!surface) return false;
        const Uint32 format = surface->format->format;
        if (!drawableFormat(format)) {
            return SDL_SetError("no way to draw window pixels of %s",
                                SDL_GetPixelFormatName(format)),
                   false;
        }
        if (SDL_MUSTLOCK(surface) && SDL_LockSurface(surface) != 0) return false;
        fresh = surface != surface_ || surface->w != width_ || surface->h != height_;
        surface_ = surface;
        width_ = surface->w;
        height_ = surface->h;
        pixels = {static_cast<std::uint8_t*>(surface->pixels), surface->pitch, surface->w,
                  surface->h,
                  format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888};
        return true;
    }

    bool send(const std::vector<SDL_Rect>& rects) override {
        if (SDL_MUSTLOCK(surface_)) SDL_UnlockSurface(surface_);
        if (rects.empty()) return true;
        return SDL_UpdateWindowSurfaceRects(window_, rects.data(),
                                            static_cast<int>(rects.size())) == 0;
    }

    std::string description() const override { return "SDL's window surface"; }

private:
    SDL_Window* window_;
    SDL_Surface* surface_ = nullptr;
    int width_ = 0, height_ = 0;
};

}  // namespace

bool drawableFormat(Uint32 format) {
    return format == SDL_PIXELFORMAT_RGB888 || format == SDL_PIXELFORMAT_ARGB8888 ||
           format == SDL_PIXELFORMAT_BGR888 || format == SDL_PIXELFORMAT_ABGR8888;
}

std::unique_ptr<WindowPixels> openWindowPixels(SDL_Window* window) {
    if (std::unique_ptr<WindowPixels> shared = openSharedXImage(window)) return shared;
    return std::make_unique<SdlWindowSurface>(window);
}

}  // namespace hosts::desktop
