#pragma once
// The engine's platform on a web page: the canvas "#canvas" that fills the
// viewport, sized in device pixels, and the page's clock.
#include <cstdint>

#include "engine/platform/Platform.h"

namespace engine::web {

class WebPlatform : public Platform {
public:
    explicit WebPlatform(DeviceProfile profile) : profile_(profile) {}

    DeviceProfile deviceProfile() const override { return profile_; }
    Size frameSize() const override { return frameSize_; }
    double now() const override;
    // Hands the frame to the page, which scales it onto the canvas with the
    // cover fit (the same fit Director::convertToDesign inverts). The page
    // keeps the last frame, so only what changed since is copied to it.
    void present(const Canvas& frame) override;

    // Sets the canvas's backing store to its CSS size times the device
    // pixel ratio, so the picture is sharp on dense screens. True when the
    // size changed.
    bool fitCanvasToPage();
    // Device pixels per CSS pixel, as last fitted.
    double pixelRatio() const { return pixelRatio_; }

private:
    DeviceProfile profile_;
    Size frameSize_;
    double pixelRatio_ = 1;
    // The content id of the frame the page holds (0: none yet).
    std::uint64_t shown_ = 0;
};

}  // namespace engine::web
