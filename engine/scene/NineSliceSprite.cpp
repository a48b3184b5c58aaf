/*
 * Draws a texture as a three by three grid of pieces fitted to the node's content size.
 * initWithFile loads the texture and settles the cap insets; draw cuts each axis separately with
 * cut and combines the two results into pieces. Sizes and insets are read on every draw, so
 * changing them needs no rebuild.
 */
#include "engine/scene/NineSliceSprite.h"

#include <algorithm>

#include "engine/render/Canvas.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

// Edges of the three pieces along one axis: source [s0, s1, s2, s3] and
// destination [d0, d1, d2, d3], with the caps kept unless they do not fit.
struct Cuts {
    float s[4];
    float d[4];
};

// Clamping keeps the cuts ordered even when the insets exceed the picture. For a source of 30 with
// a cap start and length of 10, a length of 100 gives destination edges 0, 10, 90, 100. A length
// of 10 cannot hold 20 of caps, so they shrink by half and the edges become 0, 5, 5, 10.
Cuts cut(float sourceLength, float capStart, float capLength, float length) {
    const float first = std::clamp(capStart, 0.0f, sourceLength);
    const float last = std::clamp(sourceLength - first - capLength, 0.0f, sourceLength - first);
    const float caps = first + last;
    const float shrink = caps > length && caps > 0 ? length / caps : 1.0f;
    return {{0, first, sourceLength - last, sourceLength},
            {0, first * shrink, length - last * shrink, length}};
}

}  // namespace

NineSliceSprite* NineSliceSprite::create(const std::string& file) {
    return createInitialised<NineSliceSprite>(
        [&](NineSliceSprite& sprite) { return sprite.initWithFile(file, nullptr); });
}

NineSliceSprite* NineSliceSprite::create(const std::string& file, const Rect& capInsets) {
    return createInitialised<NineSliceSprite>(
        [&](NineSliceSprite& sprite) { return sprite.initWithFile(file, &capInsets); });
}

bool NineSliceSprite::initWithFile(const std::string& file, const Rect* capInsets) {
    if (!Node::init()) return false;
    file_ = file;
    texture_ = TextureCache::instance().addImage(file);
    setAnchorPoint({0.5f, 0.5f});
    // Without a texture the size is zero, and init still succeeds.
    const Size size = texture_ ? texture_->contentSize() : Size{};
    insets_ = capInsets ? *capInsets
                        : Rect{size.width / 3, size.height / 3, size.width / 3, size.height / 3};
    setContentSize(size);
    return true;
}

void NineSliceSprite::draw(Canvas& canvas, const Affine& nodeToCanvas) {
    const Size size = getContentSize();
    if (!texture_ || size.width <= 0 || size.height <= 0) return;
    const float alpha = getDisplayedOpacity() / 255.0f;
    if (alpha <= 0) return;
    const Color3B c = getDisplayedColor();
    const Color4F tint{c.r / 255.0f * alpha, c.g / 255.0f * alpha, c.b / 255.0f * alpha, alpha};

    const Size picture = texture_->contentSize();
    const Cuts x = cut(picture.width, insets_.minX(), insets_.size.width, size.width);
    // Texel rows run from the top, local y from the bottom: flip the vertical cuts.
    const Cuts y = cut(picture.height, insets_.minY(), insets_.size.height, size.height);
    const Rect whole{0, 0, picture.width, picture.height};
    for (int row = 0; row < 3; ++row) {
        const float sh = y.s[row + 1] - y.s[row], dh = y.d[row + 1] - y.d[row];
        // Empty strips are skipped, which also keeps the divisions by sh and sw below from
        // dividing by zero.
        if (sh <= 0 || dh <= 0) continue;
        // The bottom edge of the row in local space: at height 100, a top row covering 0 to 10
        // starts at y 90.
        const float dy = size.height - y.d[row + 1];
        for (int col = 0; col < 3; ++col) {
            const float sw = x.s[col + 1] - x.s[col], dw = x.d[col + 1] - x.d[col];
            if (sw <= 0 || dw <= 0) continue;
            // Scales the piece from its source size to its destination size, then moves it into
            // place; a middle strip of 10 stretched to 80 gets a factor of 8.
            const Affine place =
                Affine::translation(x.d[col], dy) * Affine::scaling(dw / sw, dh / sh);
            canvas.drawTexturePiece(*texture_, {x.s[col], y.s[row], sw, sh}, whole,
                                    nodeToCanvas * place, tint);
        }
    }
}

}  // namespace engine
