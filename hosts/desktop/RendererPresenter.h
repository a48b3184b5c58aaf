#pragma once
// The frame through an SDL renderer: one streaming texture of the design
// size, filled each frame and stretched by the renderer's linear filter,
// over the backdrop's texture stretched over the window.
#include <SDL2/SDL_render.h>
#include <SDL2/SDL_video.h>

#include <memory>
#include <string>

#include "hosts/desktop/Backdrop.h"
#include "hosts/desktop/Presenter.h"

namespace hosts::desktop {

class RendererPresenter : public Presenter {
public:
    // Null with `error` when the window cannot have a renderer.
    static std::unique_ptr<RendererPresenter> open(SDL_Window* window, std::string& error);
    ~RendererPresenter() override;
    RendererPresenter(const RendererPresenter&) = delete;
    RendererPresenter& operator=(const RendererPresenter&) = delete;

    // Whether the renderer draws with the processor after all: SDL's own
    // software renderer, or GL on a software rasteriser.
    bool drawsInSoftware() const;

    engine::Size drawableSize() const override;
    bool present(const engine::Canvas& frame, const Framing& framing) override;
    bool vsync() const override;
    std::string description() const override;

private:
    RendererPresenter(SDL_Window* window, SDL_Renderer* renderer)
        : window_(window), renderer_(renderer) {}
    bool ensureTexture(SDL_Texture*& texture, int width, int height, int& textureWidth,
                       int& textureHeight);
    bool drawBackdrop(const engine::Canvas& frame, const PixelRect& where);

    SDL_Window* window_;
    SDL_Renderer* renderer_;
    SDL_Texture* frame_ = nullptr;
    SDL_Texture* backdropTexture_ = nullptr;
    int frameWidth_ = 0, frameHeight_ = 0;
    int backdropWidth_ = 0, backdropHeight_ = 0;
    Backdrop backdrop_;
};

}  // namespace hosts::desktop
