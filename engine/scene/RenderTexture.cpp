/*
 * Keeps a canvas of its own that nodes are drawn into, and shows that canvas like a picture.
 * Pixels go in through visitNode() and clear() and come out through draw() and newImage(). The
 * begin() and end() calls set the flag behind isDrawing() and leave the pixels as they are.
 */
#include "engine/scene/RenderTexture.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/PixelMath.h"

namespace engine {

RenderTexture* RenderTexture::create(int width, int height) {
    return createInitialised<RenderTexture>(
        [&](RenderTexture& texture) { return texture.initWithSize(width, height); });
}

bool RenderTexture::initWithSize(int width, int height) {
    if (!Node::init()) return false;
    // The product is taken in 64 bits because two valid int sides can overflow: 70000 x 70000 is
    // 4.9 billion.
    if (width <= 0 || height <= 0 || std::int64_t{width} * height > kMaxImageTexels) {
        log::error("RENDER", "cannot make a " + std::to_string(width) + " x " +
                                 std::to_string(height) + " render texture");
        return false;
    }
    canvas_.resize(width, height);
    canvas_.setStampCaching(true);  // brushes stamp into render targets
    setAnchorPoint({0.5f, 0.5f});
    setContentSize({float(width), float(height)});
    return true;
}

void RenderTexture::begin() { drawing_ = true; }

void RenderTexture::end() { drawing_ = false; }

void RenderTexture::visitNode(Node& node) { node.visit(canvas_, Affine::identity()); }

void RenderTexture::clear(float r, float g, float b, float a) {
    canvas_.clear(
        {pixel::unitToByte(r), pixel::unitToByte(g), pixel::unitToByte(b), pixel::unitToByte(a)});
}

Image RenderTexture::newImage(bool flipped) const {
    Image image = canvas_.image();
    // The canvas stores its top row first, so bottom-first output swaps rows from both ends
    // inward: of 5 rows, 0 with 4, then 1 with 3, while row 2 stays.
    if (!flipped) {
        const std::size_t stride = std::size_t(image.width) * 4;
        for (int top = 0, bottom = image.height - 1; top < bottom; ++top, --bottom) {
            std::swap_ranges(image.row(top), image.row(top) + stride, image.row(bottom));
        }
    }
    return image;
}

void RenderTexture::draw(Canvas& canvas, const Affine& nodeToCanvas) {
    const float alpha = getDisplayedOpacity() / 255.0f;
    if (alpha <= 0) return;
    const Color3B c = getDisplayedColor();
    // The tint is premultiplied: at opacity 51 alpha is 0.2, and white becomes 0.2 in all four
    // channels.
    const Color4F tint{c.r / 255.0f * alpha, c.g / 255.0f * alpha, c.b / 255.0f * alpha, alpha};
    // Only the part that was ever drawn can show anything.
    canvas.drawCanvasDrawn(canvas_, nodeToCanvas, tint);
}

}  // namespace engine
