#pragma once
// An offscreen RGBA8888 canvas that nodes are drawn into, and a node that
// shows it: the brush strokes of the writing screens and the hit test of the
// draggable pieces.
//
// Drawing between begin() and end() accumulates. A node drawn into it uses
// its own node-to-parent transform as if its parent were the canvas, so a
// brush at position p stamps at canvas point p (canvas units, y up, (0, 0)
// the bottom-left corner). As a node it shows its contents at its position,
// anchored at the centre, with content size W x H.
#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace engine {

class RenderTexture : public Node {
public:
    // Null when a side is not positive or the surface would exceed the
    // picture size limit.
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);

    const char* describe() const override { return "RenderTexture"; }

    void begin();
    // Draws `node` and its children into the surface.
    void visitNode(Node& node);
    void end();
    bool isDrawing() const { return drawing_; }

    // Sets every pixel to the colour (channels 0..1, straight alpha).
    void clear(float r, float g, float b, float a);

    // The contents as a premultiplied RGBA8 picture: upright (row 0 is the
    // top) when `flipped`, else bottom row first.
    Image newImage(bool flipped = true) const;

    Canvas& canvas() { return canvas_; }
    const Canvas& canvas() const { return canvas_; }

    void draw(Canvas& canvas, const Affine& nodeToCanvas) override;

protected:
    ~RenderTexture() override = default;

private:
    Canvas canvas_;
    bool drawing_ = false;
};

}  // namespace engine
