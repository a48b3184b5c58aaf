#include "hosts/web/WebPlatform.h"

#include <emscripten/html5.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/Canvas.h"

// `boxes`: `count` boxes of four ints each (x0, y0, x1, y1), the parts of
// the frame that differ from the one presented before.
extern "C" void bimo_web_present(const std::uint8_t* pixels, int width, int height,
                                 const int* boxes, int count);

namespace engine::web {

static_assert(sizeof(Canvas::Box) == 4 * sizeof(int), "boxes go to the page as four ints each");

double WebPlatform::now() const { return emscripten_get_now() / 1000.0; }

void WebPlatform::present(const Canvas& frame) {
    const Image& image = frame.image();
    if (image.empty()) return;
    const std::vector<Canvas::Box> boxes = frame.changedSince(shown_);
    shown_ = frame.contentId();
    bimo_web_present(image.pixels.data(), image.width, image.height,
                     reinterpret_cast<const int*>(boxes.data()), static_cast<int>(boxes.size()));
}

bool WebPlatform::fitCanvasToPage() {
    double cssWidth = 0;
    double cssHeight = 0;
    if (emscripten_get_element_css_size("#canvas", &cssWidth, &cssHeight) !=
        EMSCRIPTEN_RESULT_SUCCESS)
        return false;
    pixelRatio_ = emscripten_get_device_pixel_ratio();
    if (!(pixelRatio_ > 0)) pixelRatio_ = 1;
    const int width = std::max(1, static_cast<int>(std::lround(cssWidth * pixelRatio_)));
    const int height = std::max(1, static_cast<int>(std::lround(cssHeight * pixelRatio_)));
    if (width == static_cast<int>(frameSize_.width) &&
        height == static_cast<int>(frameSize_.height))
        return false;
    emscripten_set_canvas_element_size("#canvas", width, height);
    frameSize_ = {static_cast<float>(width), static_cast<float>(height)};
    return true;
}

}  // namespace engine::web
