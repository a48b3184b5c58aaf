#pragma once
// The game's window. The game is drawn into the part of the drawable that
// has about the design's shape (hosts/shared/Framing.h), scaled with the
// cover fit; the backdrop fills the rest. Frames reach it through an SDL
// renderer where a GPU draws, else straight onto its pixels (Presenter.h).
// It stays hidden until its first frame. It is the engine's platform on
// this host.
#include <SDL2/SDL_video.h>

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

#include "engine/platform/Platform.h"
#include "hosts/desktop/Presenter.h"
#include "hosts/desktop/TouchInput.h"

namespace hosts::desktop {

struct WindowConfig {
    engine::DeviceProfile profile = engine::DeviceProfile::Android;
    int width = 1136;  // screen points
    int height = 640;
    bool fullscreen = false;
};

class DesktopWindow : public engine::Platform {
public:
    // Needs SDL's video subsystem. Null with `error` when no window or
    // renderer can be made.
    static std::unique_ptr<DesktopWindow> open(const WindowConfig& config, std::string& error);
    ~DesktopWindow() override;
    DesktopWindow(const DesktopWindow&) = delete;
    DesktopWindow& operator=(const DesktopWindow&) = delete;

    // Platform
    engine::DeviceProfile deviceProfile() const override { return profile_; }
    // The surface the game is drawn into, in pixels (more than the window's
    // points on high DPI).
    engine::Size frameSize() const override;
    double now() const override;
    void present(const engine::Canvas& frame) override;

    SurfaceGeometry geometry() const;
    // Where the game goes in the drawable, for the director's design size.
    hosts::Framing framing() const;
    // Whether presenting waits for a display that refreshes 60 times a second.
    bool vsyncAt60() const { return vsyncAt60_; }
    // Seconds spent presenting since last asked.
    double takePresentSeconds() { return std::exchange(presentSeconds_, 0.0); }
    // The window's pixels were lost (uncovered): the next frame shows all.
    void invalidate() { presenter_->invalidate(); }
    std::uint32_t windowId() const { return SDL_GetWindowID(window_); }

private:
    DesktopWindow() = default;
    engine::Size drawableSize() const { return presenter_->drawableSize(); }

    engine::DeviceProfile profile_ = engine::DeviceProfile::Android;
    SDL_Window* window_ = nullptr;
    std::unique_ptr<Presenter> presenter_;
    bool vsyncAt60_ = false;
    bool shown_ = false;
    double presentSeconds_ = 0;
    bool reportedPresentFault_ = false;
};

}  // namespace hosts::desktop
