#pragma once
// A layer filled with one colour (straight alpha; the alpha is the layer's
// opacity, so fades apply to it).
#include "engine/core/Color.h"
#include "engine/scene/Layer.h"

namespace engine {

class LayerColor : public Layer {
public:
    // The win size when no size is given.
    static LayerColor* create(Color4B color);
    static LayerColor* create(Color4B color, float width, float height);
    bool init() override;
    virtual bool initWithColor(Color4B color);
    virtual bool initWithColor(Color4B color, float width, float height);
    const char* describe() const override { return "LayerColor"; }

    void draw(Canvas& canvas, const Affine& nodeToCanvas) override;
};

}  // namespace engine
