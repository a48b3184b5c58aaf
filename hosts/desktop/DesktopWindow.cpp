#include "hosts/desktop/DesktopWindow.h"

#include <SDL2/SDL_hints.h>
#include <SDL2/SDL_stdinc.h>
#include <SDL2/SDL_timer.h>

#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/runtime/Director.h"
#include "hosts/desktop/GpuProbe.h"
#include "hosts/desktop/RendererPresenter.h"
#include "hosts/desktop/SurfacePresenter.h"
#include "hosts/desktop/WindowPixels.h"

namespace hosts::desktop {
namespace {

constexpr const char* kTitle = "笔墨 Bimo";

bool displayRefreshesAt60(SDL_Window* window) {
    SDL_DisplayMode mode;
    const int display = SDL_GetWindowDisplayIndex(window);
    if (display < 0 || SDL_GetCurrentDisplayMode(display, &mode) != 0) return false;
    return mode.refresh_rate >= 59 && mode.refresh_rate <= 61;
}

// SDL_RENDER_DRIVER chooses outright: "software" the window's own pixels,
// any other the renderer of that name. Otherwise the window's pixels where
// no GPU can draw, and an SDL renderer elsewhere unless it turns out to draw
// with the processor too. A window whose pixels this host cannot write (16
// bits deep) keeps a renderer.
std::unique_ptr<Presenter> choosePresenter(SDL_Window* window, std::string& error) {
    const char* named = SDL_GetHint(SDL_HINT_RENDER_DRIVER);
    const bool chosen = named && *named;
    const bool drawable = drawableFormat(SDL_GetWindowPixelFormat(window));
    if (drawable && (chosen ? SDL_strcasecmp(named, "software") == 0 : displayHasNoGpu(window))) {
        return std::make_unique<SurfacePresenter>(window);
    }
    std::unique_ptr<RendererPresenter> renderer = RendererPresenter::open(window, error);
    if (renderer && drawable && !chosen && renderer->drawsInSoftware()) {
        renderer.reset();
        return std::make_unique<SurfacePresenter>(window);
    }
    return renderer;
}

}  // namespace

std::unique_ptr<DesktopWindow> DesktopWindow::open(const WindowConfig& config, std::string& error) {
    std::unique_ptr<DesktopWindow> self(new DesktopWindow());
    self->profile_ = config.profile;
    // Shown with its first frame: a renderer that needs another kind of
    // window recreates it, which would hide and show a window on screen, and
    // until the first frame there is nothing to show.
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
    self->presenter_ = choosePresenter(self->window_, error);
    if (!self->presenter_) return nullptr;
    self->vsyncAt60_ = self->presenter_->vsync() && displayRefreshesAt60(self->window_);
    const engine::Size drawable = self->drawableSize();
    engine::log::info("DESKTOP", std::string("window of ") +
                                     std::to_string(static_cast<int>(drawable.width)) + "x" +
                                     std::to_string(static_cast<int>(drawable.height)) +
                                     " pixels on " + SDL_GetCurrentVideoDriver() + ", drawn by " +
                                     self->presenter_->description());
    return self;
}

DesktopWindow::~DesktopWindow() {
    presenter_.reset();
    if (window_) SDL_DestroyWindow(window_);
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

void DesktopWindow::present(const engine::Canvas& canvas) {
    if (canvas.image().empty()) return;
    const double begun = now();
    if (!shown_) {
        SDL_ShowWindow(window_);
        shown_ = true;
        presenter_->invalidate();
    }
    if (!presenter_->present(canvas, framing()) && !reportedPresentFault_) {
        engine::log::error("DESKTOP", std::string("cannot show a frame: ") + SDL_GetError());
        reportedPresentFault_ = true;
    }
    presentSeconds_ += now() - begun;
}

}  // namespace hosts::desktop
