/*
 * Fills a layer's content rectangle with one colour. The creation calls funnel into the sized
 * initWithColor, which splits the colour into node colour and opacity; draw then reads both back
 * with any cascaded parent values applied.
 */
#include "engine/scene/LayerColor.h"

#include "engine/render/Canvas.h"
#include "engine/runtime/Director.h"

namespace engine {

LayerColor* LayerColor::create(Color4B color) {
    return createInitialised<LayerColor>(
        [&](LayerColor& layer) { return layer.initWithColor(color); });
}

LayerColor* LayerColor::create(Color4B color, float width, float height) {
    return createInitialised<LayerColor>(
        [&](LayerColor& layer) { return layer.initWithColor(color, width, height); });
}

bool LayerColor::init() { return initWithColor({0, 0, 0, 0}); }

bool LayerColor::initWithColor(Color4B color) {
    const Size win = Director::instance().getWinSize();
    return initWithColor(color, win.width, win.height);
}

bool LayerColor::initWithColor(Color4B color, float width, float height) {
    if (!Layer::init()) return false;
    setColor({color.r, color.g, color.b});
    setOpacity(color.a);
    // Must follow Layer::init, which sets the win size and would overwrite this one.
    setContentSize({width, height});
    return true;
}

void LayerColor::draw(Canvas& canvas, const Affine& nodeToCanvas) {
    const float alpha = getDisplayedOpacity() / 255.0f;
    if (alpha <= 0) return;
    const Color3B c = getDisplayedColor();
    // The colour channels are multiplied by alpha first: red 255 at opacity 51 gives alpha 0.2 and
    // red 0.2.
    canvas.fillRect(nodeToCanvas, getContentSize(),
                    {c.r / 255.0f * alpha, c.g / 255.0f * alpha, c.b / 255.0f * alpha, alpha});
}

}  // namespace engine
