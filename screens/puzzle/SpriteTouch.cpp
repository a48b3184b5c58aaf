#include "screens/puzzle/SpriteTouch.h"

#include <utility>

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"

namespace {

constexpr const char* kLogSubsystem = "PIECE";

engine::TouchDispatcher& dispatcher() { return engine::Director::instance().getTouchDispatcher(); }

}  // namespace

SpriteTouch* SpriteTouch::create(const char* file) { return engine::createNode<SpriteTouch>(file); }

bool SpriteTouch::init(const char* file) {
    if (!file || !initWithFile(file)) return false;
    const engine::Size size = getContentSize();
    hitCanvas =
        engine::RenderTexture::create(static_cast<int>(size.width), static_cast<int>(size.height));
    if (!hitCanvas) return false;
    // It holds a picture only inside the claim test, and is cleared again
    // before the test returns: drawing it would only cost time.
    hitCanvas->setVisible(false);
    addChild(hitCanvas, 0, kHitCanvasTag);
    dispatcher().addTargetedDelegate(this, kTouchPriority, false);
    return true;
}

engine::Vec2 SpriteTouch::locationInParent(const engine::Touch* touch) const {
    const engine::Node* parent = getParent();
    return parent ? parent->convertToNodeSpace(touch->getLocation()) : touch->getLocation();
}

bool SpriteTouch::touchBegan(engine::Touch* touch) {
    const engine::Vec2 location = locationInParent(touch);
    if (!boundingBox().containsPoint(location) || !paintedAt(touch->getLocation())) return false;
    // Kept only for a touch the piece takes: a second finger landing elsewhere
    // must not move the grab point of the finger dragging the piece.
    grabOffset = getPosition() - location;
    return true;
}

bool SpriteTouch::paintedAt(engine::Vec2 location) {
    engine::SpriteFrame* frame = displayFrame();
    if (!frame) return false;
    engine::Canvas& canvas = hitCanvas->canvas();
    const engine::Vec2 local = convertToNodeSpace(location);
    const float column = local.x;
    const float row = getContentSize().height - local.y;
    // Also false for NaN; the comparisons keep the truncations below defined.
    if (!(column >= 0 && row >= 0 && column < canvas.width() && row < canvas.height())) {
        return false;
    }
    const int c = static_cast<int>(column);
    const int r = static_cast<int>(row);

    engine::Sprite* picture = engine::Sprite::createWithSpriteFrame(frame);
    const engine::Size size = picture->getContentSize();
    picture->setPosition(size.width / 2, size.height / 2);
    // Only the touched texel decides, so only that texel is composited.
    canvas.setClip({static_cast<float>(c), static_cast<float>(canvas.height() - 1 - r), 1, 1});
    hitCanvas->begin();
    hitCanvas->visitNode(*picture);
    hitCanvas->end();
    // Read, not written: the writable pixels would count the canvas as changed.
    const engine::Image& drawn = std::as_const(canvas).image();
    const int alpha = drawn.row(r)[c * 4 + 3];
    hitCanvas->clear(0, 0, 0, 0);
    canvas.resetClip();
    return alpha > kClaimAlpha;
}

void SpriteTouch::touchMoved(engine::Touch* touch) {
    setPosition(locationInParent(touch) + grabOffset);
    engine::log::debug(kLogSubsystem, "move");
}

void SpriteTouch::touchEnded(engine::Touch*) { engine::log::debug(kLogSubsystem, "end"); }

void SpriteTouch::touchCancelled(engine::Touch*) {
    dispatcher().removeDelegate(this);
    engine::log::debug(kLogSubsystem, "cancel");
}

void SpriteTouch::onExit() {
    dispatcher().removeDelegate(this);
    Sprite::onExit();
}
