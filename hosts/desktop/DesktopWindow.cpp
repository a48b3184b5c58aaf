#include "hosts/desktop/DesktopWindow.h"

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_timer.h>

#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/runtime/Director.h"
#include "hosts/desktop/CoverFit.h"

namespace hosts::desktop {
namespace {

constexpr const char* kTitle = "笔墨 Bimo";

bool displayRefreshesAt60(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return false;
    return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowConfig& config, std::string& error) {
    std::unique_ptr<DesktopWindow> self(new DesktopWindow());
    self->profile_ = config.profile;
    // Shown once it can be drawn into: a renderer that needs another kind of
    // window recreates it, which would hide and show a window on screen.
    Uint32 flags = SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI | SDL_WINDOW_HIDDEN;
    SDL_Rect place{SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width, config.height};
    if (config.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made at the desktop's size from the start: without a window
        // manager to grow it, the window would keep its own size while SDL
        // draws for the desktop's.
        SDL_GetDisplayBounds(0, &place);
    }
    self->window_ = SDL_CreateWindow(kTitle, place.x, place.y, place.w, place.h, flags);
    if (!self->window_) {
        error = std::string("cannot open a window: ") + SDL_GetError();
        return nullptr;
    }
    // The frame is scaled by a fraction almost always: filtered, not blocky.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    self->renderer_ = SDL_CreateRenderer(self->window_, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!self->renderer_) self->renderer_ = SDL_CreateRenderer(self->window_, -1, 0);
    if (!self->renderer_) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    SDL_RendererInfo info;
    const bool vsync = SDL_GetRendererInfo(self->renderer_, &info) == 0 &&
                       (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    self->vsyncAt60_ = vsync && displayRefreshesAt60(self->window_);
    self->backdrop_ = std::make_unique<Backdrop>(self->renderer_);
    SDL_ShowWindow(self->window_);
    const engine::Size drawable = self->drawableSize();
    engine::log::info("DESKTOP", std::string("window of ") +
                                     std::to_string(static_cast<int>(drawable.width)) + "x" +
                                     std::to_string(static_cast<int>(drawable.height)) +
                                     " pixels on " + SDL_GetCurrentVideoDriver() + ", drawn by " +
                                     info.name + (vsync ? " with vsync" : ""));
    return self;
}

DesktopWindow::~DesktopWindow() {
    backdrop_.reset();
    if (texture_) SDL_DestroyTexture(texture_);
    if (renderer_) SDL_DestroyRenderer(renderer_);
    if (window_) SDL_DestroyWindow(window_);
}

engine::Size DesktopWindow::drawableSize() const {
    int width = 0, height = 0;
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
        SDL_GetWindowSizeInPixels(window_, &width, &height);
    }
    return {static_cast<float>(width), static_cast<float>(height)};
}

hosts::Framing DesktopWindow::framing() const {
    return hosts::frameGame(engine::Director::instance().getDesignResolutionSize(), drawableSize());
}

engine::Size DesktopWindow::frameSize() const {
    const hosts::PixelRect surface = framing().surface;
    return {static_cast<float>(surface.width), static_cast<float>(surface.height)};
}

SurfaceGeometry DesktopWindow::geometry() const {
    int width = 0, height = 0;
    SDL_GetWindowSize(window_, &width, &height);
    return {
        {static_cast<float>(width), static_cast<float>(height)}, drawableSize(), framing().surface};
}

double DesktopWindow::now() const {
    return static_cast<double>(SDL_GetPerformanceCounter()) /
           static_cast<double>(SDL_GetPerformanceFrequency());
}

bool DesktopWindow::ensureTexture(int width, int height) {
    if (texture_ && textureWidth_ == width && textureHeight_ == height) return true;
    if (texture_) SDL_DestroyTexture(texture_);
    // RGBA32 is the byte order R, G, B, A on every machine, as the frame is.
    texture_ = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                 width, height);
    if (!texture_) return false;
    // The frame is opaque (cleared to black before drawing): copied, not blended.
    SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_NONE);
    textureWidth_ = width;
    textureHeight_ = height;
    return true;
}

void DesktopWindow::present(const engine::Canvas& canvas) {
    const engine::Image& frame = canvas.image();
    if (frame.empty()) return;
    if (!ensureTexture(frame.width, frame.height) ||
        SDL_UpdateTexture(texture_, nullptr, frame.pixels.data(), frame.width * 4) != 0) {
        if (!reportedPresentFault_)
            engine::log::error("DESKTOP", std::string("cannot show a frame: ") + SDL_GetError());
        reportedPresentFault_ = true;
        return;
    }
    const hosts::Framing framing = this->framing();
    const hosts::PixelRect& surface = framing.surface;
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    SDL_RenderClear(renderer_);
    if (framing.hasBars) backdrop_->draw(canvas, framing.backdrop);
    const PixelRect to =
        coverDestination({static_cast<float>(frame.width), static_cast<float>(frame.height)},
                         {static_cast<float>(surface.width), static_cast<float>(surface.height)});
    const SDL_Rect destination{surface.x + to.x, surface.y + to.y, to.width, to.height};
    // What the cover fit lets overflow the surface stays off the backdrop.
    const SDL_Rect clip{surface.x, surface.y, surface.width, surface.height};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_RenderCopy(renderer_, texture_, nullptr, &destination);
    SDL_RenderPresent(renderer_);
}

}  // namespace hosts::desktop
