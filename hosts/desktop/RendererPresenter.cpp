/*
 * Shows frames by uploading them to a texture and letting an SDL renderer stretch it over the
 * window. open() makes the renderer, and the object owns it and its two textures but not the
 * window. present() uploads the frame, clears, draws the backdrop where there are bars, then draws
 * the frame clipped to its surface and flips. The whole window is redrawn in each call, so nothing
 * has to be remembered when its pixels are lost.
 */
#include "hosts/desktop/RendererPresenter.h"

#include <SDL2/SDL_hints.h>

#include <cstring>

#include "engine/render/Canvas.h"
#include "hosts/desktop/CoverFit.h"

namespace hosts::desktop {
namespace {

// GL_RENDERER's names for GL drawn by the processor.
constexpr const char* kSoftwareRasterisers[] = {"llvmpipe", "softpipe", "swrast",
                                                "Software Rasterizer", "GDI Generic"};

// Needs a current GL context, so drawsInSoftware() asks only when the renderer is a GL one. Where
// the name cannot be had the answer is false, and the renderer counts as hardware.
bool glDrawsInSoftware() {
    using GetString = const unsigned char* (*)(unsigned int);
    constexpr unsigned int kGlRenderer = 0x1F01;
    const auto getString = reinterpret_cast<GetString>(SDL_GL_GetProcAddress("glGetString"));
    const unsigned char* name = getString ? getString(kGlRenderer) : nullptr;
    if (!name) return false;
    for (const char* rasteriser : kSoftwareRasterisers) {
        // A substring is enough, since drivers add details such as versions around the name.
        if (std::strstr(reinterpret_cast<const char*>(name), rasteriser)) return true;
    }
    return false;
}

}  // namespace

std::unique_ptr<RendererPresenter> RendererPresenter::open(SDL_Window* window, std::string& error) {
    // The frame is scaled by a fraction almost always: filtered, not blocky.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "linear");
    // Vsync is asked for first; if no renderer offers it, one with any abilities will do. vsync()
    // later reports what was really obtained.
    SDL_Renderer* renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_PRESENTVSYNC);
    if (!renderer) renderer = SDL_CreateRenderer(window, -1, 0);
    if (!renderer) {
        error = std::string("cannot draw into the window: ") + SDL_GetError();
        return nullptr;
    }
    return std::unique_ptr<RendererPresenter>(new RendererPresenter(window, renderer));
}

// Destroying a renderer also frees its textures, so they have to go first; afterwards their
// pointers would be dangling.
RendererPresenter::~RendererPresenter() {
    if (frame_) SDL_DestroyTexture(frame_);
    if (backdropTexture_) SDL_DestroyTexture(backdropTexture_);
    SDL_DestroyRenderer(renderer_);
}

bool RendererPresenter::drawsInSoftware() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return false;
    if (info.flags & SDL_RENDERER_SOFTWARE) return true;
    // Six characters match "opengl" as well as "opengles2". Other renderers are judged by their
    // flag alone.
    return std::strncmp(info.name, "opengl", 6) == 0 && glDrawsInSoftware();
}

bool RendererPresenter::vsync() const {
    SDL_RendererInfo info;
    return SDL_GetRendererInfo(renderer_, &info) == 0 &&
           (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
}

std::string RendererPresenter::description() const {
    SDL_RendererInfo info;
    if (SDL_GetRendererInfo(renderer_, &info) != 0) return "an SDL renderer";
    return std::string(info.name) + (vsync() ? " with vsync" : "");
}

engine::Size RendererPresenter::drawableSize() const {
    int width = 0, height = 0;
    // If the renderer cannot tell its output size, the window's size in pixels stands in for it.
    if (SDL_GetRendererOutputSize(renderer_, &width, &height) != 0) {
        SDL_GetWindowSizeInPixels(window_, &width, &height);
    }
    return {static_cast<float>(width), static_cast<float>(height)};
}

// Keeps the texture while its size fits and replaces it otherwise. A new texture has no defined
// content, so callers fill it right after. The pointer and sizes are references because the frame
// and the backdrop each keep their own set.
bool RendererPresenter::ensureTexture(SDL_Texture*& texture, int width, int height,
                                      int& textureWidth, int& textureHeight) {
    if (texture && textureWidth == width && textureHeight == height) return true;
    if (texture) SDL_DestroyTexture(texture);
    // RGBA32 is the byte order R, G, B, A on every machine, as the frame is.
    texture = SDL_CreateTexture(renderer_, SDL_PIXELFORMAT_RGBA32, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    // The pointer is null now, so the next call tries again whatever the stored sizes say.
    if (!texture) return false;
    // Both pictures are opaque: copied, not blended.
    SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_NONE);
    textureWidth = width;
    textureHeight = height;
    return true;
}

bool RendererPresenter::drawBackdrop(const engine::Canvas& frame, const PixelRect& where) {
    // The miniature is uploaded only when refresh() returns true; otherwise the texture still
    // holds the last one and is just drawn again.
    if (backdrop_.refresh(frame)) {
        const engine::Image& small = backdrop_.miniature();
        if (!ensureTexture(backdropTexture_, small.width, small.height, backdropWidth_,
                           backdropHeight_) ||
            SDL_UpdateTexture(backdropTexture_, nullptr, small.pixels.data(), small.width * 4) !=
                0) {
            return false;
        }
    }
    // Without any miniature so far, the bars keep the black of the clear, and this is no failure.
    if (!backdropTexture_) return true;
    const SDL_Rect to{where.x, where.y, where.width, where.height};
    return SDL_RenderCopy(renderer_, backdropTexture_, nullptr, &to) == 0;
}

bool RendererPresenter::present(const engine::Canvas& canvas, const Framing& framing) {
    const engine::Image& frame = canvas.image();
    // Uploading comes before any drawing: on failure the call returns without presenting, and the
    // renderer is left untouched.
    if (!ensureTexture(frame_, frame.width, frame.height, frameWidth_, frameHeight_) ||
        SDL_UpdateTexture(frame_, nullptr, frame.pixels.data(), frame.width * 4) != 0) {
        return false;
    }
    const PixelRect& surface = framing.surface;
    // The clip of the previous frame is still set and would cut the backdrop off outside the
    // surface.
    SDL_RenderSetClipRect(renderer_, nullptr);
    SDL_SetRenderDrawColor(renderer_, 0, 0, 0, 255);
    // After a present the back buffer's content is undefined, so it is cleared in full before
    // drawing.
    SDL_RenderClear(renderer_);
    if (framing.hasBars && !drawBackdrop(canvas, framing.backdrop)) return false;
    const PixelRect to =
        coverDestination({static_cast<float>(frame.width), static_cast<float>(frame.height)},
                         {static_cast<float>(surface.width), static_cast<float>(surface.height)});
    // The cover fit is worked out from the surface's size alone, so its corner is added here.
    const SDL_Rect destination{surface.x + to.x, surface.y + to.y, to.width, to.height};
    // What the cover fit lets overflow the surface stays off the backdrop.
    const SDL_Rect clip{surface.x, surface.y, surface.width, surface.height};
    SDL_RenderSetClipRect(renderer_, &clip);
    SDL_RenderCopy(renderer_, frame_, nullptr, &destination);
    SDL_RenderPresent(renderer_);
    return true;
}

}  // namespace hosts::desktop
