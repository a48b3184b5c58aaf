/*
 * Turns a file, atlas frame or texture into a texture, a texel rectangle and a trim origin, which
 * draw() places on the canvas. The create functions run one of the initialisers, and these end in
 * setTextureRect() or showFrame(), where the rectangle, trim and content size are set together. A
 * frame is kept while it matches what is shown; changing the texture or rectangle drops it, and
 * displayFrame() builds a new one on demand.
 */
#include "engine/scene/Sprite.h"

#include <cmath>

#include "engine/core/Log.h"
#include "engine/render/TextureCache.h"

namespace engine {
namespace {

template <class Init>
Sprite* makeSprite(Init init) {
    auto* sprite = new Sprite();
    // A failed init leaves a placeholder, which is what screens get.
    init(*sprite);
    sprite->autorelease();
    return sprite;
}

}  // namespace

Sprite* Sprite::create() {
    return makeSprite([](Sprite& s) { s.init(); });
}

Sprite* Sprite::create(const std::string& file) {
    return makeSprite([&](Sprite& s) { s.initWithFile(file); });
}

Sprite* Sprite::createWithSpriteFrameName(const std::string& frameName) {
    return makeSprite([&](Sprite& s) { s.initWithSpriteFrameName(frameName); });
}

Sprite* Sprite::createWithSpriteFrame(SpriteFrame* frame) {
    return makeSprite([&](Sprite& s) { s.initWithSpriteFrame(frame); });
}

Sprite* Sprite::createWithTexture(Texture* texture) {
    return makeSprite([&](Sprite& s) { s.initWithTexture(texture); });
}

Sprite* Sprite::createWithTexture(Texture* texture, const Rect& rect) {
    return makeSprite([&](Sprite& s) { s.initWithTexture(texture, rect); });
}

bool Sprite::init() {
    // Every initialiser starts here, so initialising a sprite again with a new
    // picture also restores its plain look: no tint, opaque, unflipped.
    setAnchorPoint({0.5f, 0.5f});
    setColor(Color3B::white());
    setOpacity(255);
    flipX_ = flipY_ = false;
    blend_ = BlendMode::Normal;
    return true;
}

bool Sprite::initWithFile(const std::string& file) {
    init();
    // Set before loading, so that a failed load still leaves the requested name in picture().
    picture_ = file;
    Texture* texture = TextureCache::instance().addImage(file);
    if (!texture) return false;
    initWithTexture(texture);
    // initWithTexture() has just put the texture's key here, so the requested path is stored
    // again.
    picture_ = file;
    return true;
}

bool Sprite::initWithSpriteFrameName(const std::string& frameName) {
    init();
    picture_ = frameName;
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(frameName);
    if (!frame) {
        // After a broken atlas its frames are missing as a matter of course.
        if (!SpriteFrameCache::instance().anyAtlasFailed())
            log::error("SPRITE", "no sprite frame named \"" + frameName + "\"");
        return false;
    }
    return initWithSpriteFrame(frame);
}

bool Sprite::initWithSpriteFrame(SpriteFrame* frame) {
    init();
    if (!frame) return false;
    showFrame(frame);
    return true;
}

bool Sprite::initWithTexture(Texture* texture) {
    // The empty rectangle selects the overload that takes one, which resets the look and then
    // returns false for the null texture.
    if (!texture) return initWithTexture(nullptr, {});
    return initWithTexture(texture, {0, 0, float(texture->width()), float(texture->height())});
}

bool Sprite::initWithTexture(Texture* texture, const Rect& rect, bool rotated) {
    init();
    if (!texture) return false;
    texture_ = texture;
    picture_ = texture->key();
    setTextureRect(rect, rotated, rect.size);
    return true;
}

void Sprite::setTexture(Texture* texture) {
    frame_.reset();
    texture_ = texture;
    if (!texture) {
        rect_ = {};
        setContentSize({});
        return;
    }
    picture_ = texture->key();
    setTextureRect({0, 0, float(texture->width()), float(texture->height())});
}

// The size in `rect` is that of the upright picture even when `rotated` is set; draw() swaps the
// sides to find the stored texels. The trimmed part is centred in the untrimmed size: 60 x 40
// inside 100 x 80 starts at (20, 20).
void Sprite::setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize) {
    // A frame kept from before would describe the old rectangle, and displayFrame() would go on
    // returning it.
    frame_.reset();
    rect_ = rect;
    rectRotated_ = rotated;
    trimOrigin_ = {(untrimmedSize.width - rect.size.width) / 2,
                   (untrimmedSize.height - rect.size.height) / 2};
    setContentSize(untrimmedSize);
}

void Sprite::showFrame(SpriteFrame* frame) {
    RefPtr<SpriteFrame> held(frame);  // the frame may be our only holder of itself
    texture_ = frame->texture();
    rect_ = frame->rect();
    rectRotated_ = frame->rotated();
    const Size original = frame->originalSize();
    // The frame's offset runs from the centre of the untrimmed picture to the centre of the
    // trimmed part. With 60 x 40 inside 100 x 80 and offset (5, -3), the trimmed part starts at
    // (25, 17).
    trimOrigin_ = {(original.width - rect_.size.width) / 2 + frame->offset().x,
                   (original.height - rect_.size.height) / 2 + frame->offset().y};
    setContentSize(original);
    frame_ = frame;
    picture_ = !frame->name().empty() ? frame->name() : texture_ ? texture_->key() : std::string{};
}

void Sprite::setDisplayFrame(SpriteFrame* frame) {
    if (frame) showFrame(frame);
}

SpriteFrame* Sprite::displayFrame() const {
    if (!frame_ && texture_) {
        // Reverses the trim sum of showFrame() to get the offset back: (25, 17) + (30, 20) - (50,
        // 40) = (5, -3). The new frame is held in frame_, so repeated calls return the same one
        // until the picture changes.
        frame_ = SpriteFrame::create(texture_.get(), rect_, rectRotated_,
                                     trimOrigin_ + Vec2{rect_.size.width, rect_.size.height} / 2 -
                                         Vec2{getContentSize().width, getContentSize().height} / 2,
                                     getContentSize());
        frame_->setName(picture_);
    }
    return frame_.get();
}

// Compares what is shown, not which frame object supplied it: two frames with the same texture,
// rectangle and rotation both match, whatever their names, offsets or untrimmed sizes.
bool Sprite::isFrameDisplayed(const SpriteFrame* frame) const {
    return frame && frame->texture() == texture_.get() && frame->rect() == rect_ &&
           frame->rotated() == rectRotated_;
}

void Sprite::draw(Canvas& canvas, const Affine& nodeToCanvas) {
    if (!texture_ || rect_.size.width <= 0 || rect_.size.height <= 0) return;
    const float alpha = getDisplayedOpacity() / 255.0f;
    if (alpha <= 0) return;
    const Color3B c = getDisplayedColor();
    // The colour is premultiplied by alpha: red at opacity 51 becomes (0.2, 0, 0, 0.2).
    const Color4F tint{c.r / 255.0f * alpha, c.g / 255.0f * alpha, c.b / 255.0f * alpha, alpha};

    const float w = rect_.size.width, h = rect_.size.height;
    // Flips mirror the picture inside its trimmed rectangle.
    Affine place = Affine::translation(trimOrigin_.x, trimOrigin_.y);
    // The flip stands to the right of the trim translation and so acts first, in the picture's own
    // coordinates. For w = 60 and a trim of 20, the left edge goes from 0 to 60 and lands at 80.
    if (flipX_) place = place * Affine{-1, 0, 0, 1, w, 0};
    if (flipY_) place = place * Affine{1, 0, 0, -1, 0, h};
    if (!rectRotated_) {
        Affine toCanvas = nodeToCanvas * place;
        // A scale of -1 passes too, so flipped sprites also snap. The rounding acts on the final
        // translation, trim included, and halves go up: 10.5 becomes 11 and -0.5 becomes 0.
        if (snapsToWholeUnits_ && toCanvas.b == 0 && toCanvas.c == 0 && std::abs(toCanvas.a) == 1 &&
            std::abs(toCanvas.d) == 1) {
            toCanvas.tx = std::floor(toCanvas.tx + 0.5f);
            toCanvas.ty = std::floor(toCanvas.ty + 0.5f);
        }
        canvas.drawTexture(*texture_, rect_, toCanvas, tint, blend_);
        return;
    }
    // The atlas stores the picture turned 90 degrees clockwise in an
    // h x w texel area; turn it back: upright (u, v) = (w - t, s).
    const Rect stored{rect_.origin, Size{h, w}};
    const Affine unrotate{0, 1, -1, 0, w, 0};
    canvas.drawTexture(*texture_, stored, nodeToCanvas * place * unrotate, tint, blend_);
}

}  // namespace engine
