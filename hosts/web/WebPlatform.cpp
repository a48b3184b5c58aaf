/*
 * Connects the engine to the page's canvas: it hands over finished frames, fits the canvas to the
 * viewport, and converts between CSS pixels and design units. Fitting stores the framing and pixel
 * ratio that the conversions read, so it has to run before them and again whenever the viewport
 * changes. Placement is computed in device pixels, and CSS values are multiplied by the ratio on
 * the way in and divided by it on the way out.
 */
#include "hosts/web/WebPlatform.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Canvas.h"
#include "engine/runtime/Director.h"

// `boxes`: `count` boxes of four ints each (x0, y0, x1, y1), the parts of
// the frame that differ from the one presented before.
extern "C" void bimo_web_present(const std::uint8_t* pixels, int width, int height,
                                 const int* boxes, int count);
// web_library.js: the viewport's size, its safe area's left, top, width and
// height (CSS pixels) and the device pixel ratio, into seven doubles; and
// the canvas and backdrop placed (device pixels).
extern "C" void bimo_web_measure(double* out);
extern "C" void bimo_web_place(int x, int y, int width, int height, int backdropX, int backdropY,
                               int backdropWidth, int backdropHeight, double ratio, int bars);

namespace hosts::web {

// Guards the cast in present, which hands the box array over as plain ints.
static_assert(sizeof(engine::Canvas::Box) == 4 * sizeof(int),
              "boxes go to the page as four ints each");

// Emscripten's clock counts milliseconds; this returns seconds.
double WebPlatform::now() const { return emscripten_get_now() / 1000.0; }

void WebPlatform::present(const engine::Canvas& frame) {
    const engine::Image& image = frame.image();
    if (image.empty()) return;
    // The comparison must come before shown_ takes the new id, or the frame would be compared with
    // itself. An empty image returns earlier and leaves shown_ at the last frame presented.
    const std::vector<engine::Canvas::Box> boxes = frame.changedSince(shown_);
    shown_ = frame.contentId();
    bimo_web_present(image.pixels.data(), image.width, image.height,
                     reinterpret_cast<const int*>(boxes.data()), static_cast<int>(boxes.size()));
}

bool WebPlatform::fitCanvasToPage() {
    double page[7] = {};
    bimo_web_measure(page);
    // A missing or zero ratio becomes 1, because the conversions divide by it.
    const double ratio = page[6] > 0 ? page[6] : 1;
    viewport_ = {static_cast<float>(page[0]), static_cast<float>(page[1])};
    // Rounds to whole device pixels: 375 CSS pixels at ratio 1.5 are 562.5 and become 563.
    const auto pixels = [&](double css) { return static_cast<int>(std::lround(css * ratio)); };
    const engine::Size screen{static_cast<float>(std::max(1, pixels(page[0]))),
                              static_cast<float>(std::max(1, pixels(page[1])))};
    const hosts::PixelRect safe{pixels(page[2]), pixels(page[3]), pixels(page[4]), pixels(page[5])};
    const hosts::Framing framing =
        hosts::frameGame(engine::Director::instance().getDesignResolutionSize(), screen, safe);
    // The ratio is compared too, since the same device pixels at another ratio cover a different
    // CSS size.
    if (placed_ && framing.surface == framing_.surface && framing.backdrop == framing_.backdrop &&
        ratio == pixelRatio_)
        return false;
    placed_ = true;
    pixelRatio_ = ratio;
    framing_ = framing;
    const hosts::PixelRect& to = framing.surface;
    const hosts::PixelRect& back = framing.backdrop;
    bimo_web_place(to.x, to.y, to.width, to.height, back.x, back.y, back.width, back.height, ratio,
                   framing.hasBars ? 1 : 0);
    const engine::Size size{static_cast<float>(to.width), static_cast<float>(to.height)};
    // True only when the surface's size changes; a canvas that merely moved is placed anew but
    // reports false.
    const bool resized = size.width != frameSize_.width || size.height != frameSize_.height;
    frameSize_ = size;
    return resized;
}

engine::Vec2 WebPlatform::toDesign(double cssX, double cssY) const {
    // Subtracting the surface's corner makes the point relative to the canvas: at ratio 2 with the
    // surface at x 100, CSS x 80 becomes 160 and then 60.
    return engine::Director::instance().convertToDesign(
        {static_cast<float>(cssX * pixelRatio_ - framing_.surface.x),
         static_cast<float>(cssY * pixelRatio_ - framing_.surface.y)});
}

bool WebPlatform::onCanvas(double cssX, double cssY) const {
    return framing_.surface.contains(cssX * pixelRatio_, cssY * pixelRatio_);
}

WebPlatform::Transform WebPlatform::designToCss() const {
    const engine::Director& director = engine::Director::instance();
    const engine::Size design = director.getDesignResolutionSize();
    const double scale = director.fitScale();
    const hosts::PixelRect& on = framing_.surface;
    // Half the space left beside the scaled design centres it on the surface. With ratio 2, scale
    // 2, a design 480 wide and a surface 1000 wide at x 20, the left offset is (20 + 20) / 2 = 20
    // CSS pixels, at 1 CSS pixel per unit.
    return {scale / pixelRatio_, (on.x + (on.width - design.width * scale) / 2) / pixelRatio_,
            (on.y + (on.height - design.height * scale) / 2) / pixelRatio_};
}

}  // namespace hosts::web
