#pragma once
// The engine's platform on a web page: the canvas "#canvas", placed over
// the part of the viewport's safe area that has about the design's shape
// (hosts/shared/Framing.h) and sized in device pixels, and the page's clock.
#include <cstdint>

#include "engine/platform/Platform.h"
#include "hosts/shared/Framing.h"

namespace hosts::web {

class WebPlatform : public engine::Platform {
public:
    explicit WebPlatform(engine::DeviceProfile profile) : profile_(profile) {}

    engine::DeviceProfile deviceProfile() const override { return profile_; }
    engine::Size frameSize() const override { return frameSize_; }
    double now() const override;
    // Hands the frame to the page, which scales it onto the canvas with the
    // cover fit (the same fit Director::convertToDesign inverts). The page
    // keeps the last frame, so only what changed since is copied to it.
    void present(const engine::Canvas& frame) override;

    // Measures the viewport and its safe area, and places the canvas and
    // the backdrop for the director's design size: the canvas's backing
    // store is its CSS size times the device pixel ratio, so the picture is
    // sharp on dense screens. True when the surface's size changed.
    bool fitCanvasToPage();
    // Device pixels per CSS pixel, as last fitted.
    double pixelRatio() const { return pixelRatio_; }
    // The viewport in CSS pixels, as last measured.
    engine::Size viewport() const { return viewport_; }
    // The canvas in device pixels of the viewport.
    const hosts::PixelRect& surface() const { return framing_.surface; }

    // A point of the viewport in CSS pixels (as touch events give them) in
    // design units, and whether it lies on the canvas.
    engine::Vec2 toDesign(double cssX, double cssY) const;
    bool onCanvas(double cssX, double cssY) const;
    // Where design units land in CSS pixels of the viewport: a design point
    // (x, y) is at (left + x * scale, top + (H - y) * scale) for the design
    // height H.
    struct Transform {
        double scale = 1;
        double left = 0;
        double top = 0;
    };
    Transform designToCss() const;

private:
    engine::DeviceProfile profile_;
    engine::Size frameSize_;
    hosts::Framing framing_;
    bool placed_ = false;
    engine::Size viewport_;
    double pixelRatio_ = 1;
    // The content id of the frame the page holds (0: none yet).
    std::uint64_t shown_ = 0;
};

}  // namespace hosts::web
