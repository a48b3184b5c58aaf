#pragma once
// A node that shows one picture: a texture rectangle or an atlas frame.
//
// The content size is the picture's (untrimmed) size; the anchor defaults to
// the centre. A sprite whose picture could not be loaded is an empty
// placeholder: content size 0, draws nothing, but still reports the
// requested name as its picture (the loader has logged the failure).
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Canvas.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

class Sprite : public Node {
public:
    // An empty sprite (no picture).
    static Sprite* create();
    // From a resource path through the texture cache; a placeholder if the
    // picture cannot be loaded. Never null.
    static Sprite* create(const std::string& file);
    // From a frame of the sprite frame cache; a placeholder (one error line)
    // if no frame has that name. Never null.
    static Sprite* createWithSpriteFrameName(const std::string& frameName);
    static Sprite* createWithSpriteFrame(SpriteFrame* frame);
    // The whole texture, or the texel rectangle `rect` (origin top-left).
    static Sprite* createWithTexture(Texture* texture);
    static Sprite* createWithTexture(Texture* texture, const Rect& rect);

    // Each initialiser also resets the tint, opacity, flips and blend mode
    // (initialising a shown sprite again gives it a fresh look).
    bool init() override;
    // False when the picture cannot be loaded (the sprite is then the
    // placeholder for `file`).
    virtual bool initWithFile(const std::string& file);
    virtual bool initWithSpriteFrameName(const std::string& frameName);
    virtual bool initWithSpriteFrame(SpriteFrame* frame);
    virtual bool initWithTexture(Texture* texture);
    virtual bool initWithTexture(Texture* texture, const Rect& rect, bool rotated = false);

    const char* describe() const override { return "Sprite"; }
    std::string picture() const override { return picture_; }

    Texture* getTexture() const { return texture_.get(); }
    // Shows the whole of `texture` (its size becomes the content size).
    virtual void setTexture(Texture* texture);
    // Shows the texel rectangle `rect` of the current texture, untrimmed.
    void setTextureRect(const Rect& rect) { setTextureRect(rect, false, rect.size); }
    void setTextureRect(const Rect& rect, bool rotated, Size untrimmedSize);
    const Rect& getTextureRect() const { return rect_; }
    bool isTextureRectRotated() const { return rectRotated_; }

    // Shows `frame`: its texture, rectangle, trim and untrimmed size.
    void setDisplayFrame(SpriteFrame* frame);
    void setSpriteFrame(SpriteFrame* frame) { setDisplayFrame(frame); }
    // The frame shown now (made from the texture and rectangle when the
    // picture did not come from a frame); null for an empty sprite.
    SpriteFrame* displayFrame() const;
    bool isFrameDisplayed(const SpriteFrame* frame) const;

    BlendMode getBlendMode() const { return blend_; }
    void setBlendMode(BlendMode mode) { blend_ = mode; }
    bool isFlipX() const { return flipX_; }
    bool isFlipY() const { return flipY_; }
    void setFlipX(bool flip) { flipX_ = flip; }
    void setFlipY(bool flip) { flipY_ = flip; }
    // When only moved (not scaled or turned), draw at the nearest whole unit:
    // a sprite that creeps by fractions then shows its picture exactly, and
    // two such sprites that meet edge to edge meet without a seam. Off by
    // default; the position itself is left as set.
    bool snapsToWholeUnits() const { return snapsToWholeUnits_; }
    void setSnapsToWholeUnits(bool snap) { snapsToWholeUnits_ = snap; }

    void draw(Canvas& canvas, const Affine& nodeToCanvas) override;

protected:
    ~Sprite() override = default;
    void setPicture(std::string picture) { picture_ = std::move(picture); }

private:
    void showFrame(SpriteFrame* frame);

    RefPtr<Texture> texture_;
    mutable RefPtr<SpriteFrame> frame_;
    Rect rect_;
    bool rectRotated_ = false;
    // Bottom-left of the trimmed rectangle inside the content, design units.
    Vec2 trimOrigin_;
    std::string picture_;
    BlendMode blend_ = BlendMode::Normal;
    bool flipX_ = false;
    bool flipY_ = false;
    bool snapsToWholeUnits_ = false;
};

}  // namespace engine
