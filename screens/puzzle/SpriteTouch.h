#pragma once
// A puzzle piece the child picks up and drags with one finger. It reacts
// only where its picture is painted: a touch on a transparent part of its
// rectangle is left to whatever lies beneath, so where the rectangles of
// overlapping pieces meet, the finger takes the piece that is drawn there.
//
// The piece never swallows a touch (the owner's buttons and the other pieces
// see it too) and never calls its owner: it only follows the finger.
#include "engine/core/Geometry.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDelegate.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"

class SpriteTouch : public engine::Sprite, public engine::TouchDelegate {
public:
    static constexpr int kTouchPriority = -129;
    // A texel claims a touch when its alpha is above this.
    static constexpr int kClaimAlpha = 50;
    static constexpr int kHitCanvasTag = 1;

    // Null when the picture cannot be loaded (the loader names the file).
    // Registered for touches from here on, on the stage or not.
    static SpriteTouch* create(const char* file);
    using engine::Sprite::init;
    virtual bool init(const char* file);
    const char* describe() const override { return "SpriteTouch"; }

    bool touchBegan(engine::Touch* touch) override;
    void touchMoved(engine::Touch* touch) override;
    void touchEnded(engine::Touch* touch) override;
    // The system took the touch away: the piece stays deaf for the rest of
    // its life.
    void touchCancelled(engine::Touch* touch) override;
    void onExit() override;

    // Offscreen canvas of the piece's size, a child that never shows: the
    // claim test draws the picture into it and reads the touched texel back.
    engine::RenderTexture* hitCanvas = nullptr;
    // Piece position minus touch location, taken at each touch-down it claims.
    engine::Vec2 grabOffset;

protected:
    ~SpriteTouch() override = default;

private:
    // The touch in the space the piece's position is given in.
    engine::Vec2 locationInParent(const engine::Touch* touch) const;
    // Whether the picture's own alpha (not the tint, not the opacity) at the
    // texel under `location` (scene coordinates) is above kClaimAlpha.
    // Touches on the right or bottom edge of the rectangle fall one past the
    // last texel and are not claimed.
    bool paintedAt(engine::Vec2 location);
};
