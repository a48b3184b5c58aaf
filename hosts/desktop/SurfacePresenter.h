#pragma once
// The frame straight onto the window's own pixels (WindowPixels.h), for
// machines where no GPU draws: only what changed since the frame last shown
// is scaled there (FrameScaler) and sent to the display, the backdrop only
// when it is taken again. No GL context is made.
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "hosts/desktop/Backdrop.h"
#include "hosts/desktop/FrameScaler.h"
#include "hosts/desktop/Presenter.h"
#include "hosts/desktop/WindowPixels.h"

namespace hosts::desktop {

class SurfacePresenter : public Presenter {
public:
    explicit SurfacePresenter(SDL_Window* window);

    engine::Size drawableSize() const override;
    bool present(const engine::Canvas& frame, const Framing& framing) override;
    void invalidate() override { stale_ = true; }
    std::string description() const override {
        return "the processor onto " + pixels_->description();
    }

private:
    // Places the scaler for a new window, framing or frame size.
    void place(const engine::Image& frame, const Framing& framing, int width, int height);
    void drawBackdrop(const Framing& framing, const SurfacePixels& pixels,
                      std::vector<SDL_Rect>& sent);

    SDL_Window* window_;
    std::unique_ptr<WindowPixels> pixels_;
    int width_ = 0, height_ = 0;
    int frameWidth_ = 0, frameHeight_ = 0;
    Framing framing_;
    bool stale_ = true;        // the display lost the window's pixels
    std::uint64_t shown_ = 0;  // the frame's content id when last shown
    FrameScaler game_, backdropScaler_;
    Backdrop backdrop_;
};

}  // namespace hosts::desktop
