#pragma once
// The software compositor. A Canvas is an RGBA8 premultiplied surface in
// which one pixel is one design unit. Coordinates passed in are design units
// with y up: canvas point (0, 0) is the bottom-left corner of the surface
// (image row height-1), (width, height) the top-right.
#include <cstdint>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/render/ChangeLog.h"
#include "engine/render/FrameDamage.h"
#include "engine/render/Image.h"
#include "engine/render/Texture.h"

namespace engine {

enum class BlendMode {
    Normal,    // premultiplied source-over
    Additive,  // source added to destination (particles)
};

class Canvas {
public:
    Canvas() = default;
    Canvas(int width, int height);

    int width() const { return image_.width; }
    int height() const { return image_.height; }
    const Image& image() const { return image_; }
    // Writable pixels: whatever is done to them, the canvas counts them as changed.
    Image& image();
    void resize(int width, int height);
    // Unique among canvases, and new once the pixels may have changed since
    // it was read: a canvas drawn into another is known to be unchanged by
    // its id.
    std::uint64_t contentId() const { return changes_.id(); }
    // A box of surface pixels: columns [x0, x1), image rows [y0, y1) from the top.
    using Box = canvas_detail::FrameDamage::Box;
    // Where the pixels may differ from what they were while the content id
    // was `shown` (0: never): nowhere while it still is, the boxes drawn
    // since when it is a recent id of this canvas, else the whole surface.
    // A copy of the pixels kept elsewhere (a page's canvas, a kept frame
    // that shows this canvas) is brought up to date on these boxes alone.
    std::vector<Box> changedSince(std::uint64_t shown) const;

    // Sets every pixel (inside the clip) to `color` (straight alpha, stored premultiplied).
    void clear(Color4B color);

    // Limits every following operation to `rect` (canvas units, y up) until reset.
    void setClip(const Rect& rect);
    void resetClip();

    // Fills the quad (0,0)-(size) of a local space that `toCanvas` maps into
    // the canvas, with a premultiplied colour, source-over.
    void fillRect(const Affine& toCanvas, Size size, Color4F premultiplied);

    // Draws the texel rectangle `source` of `texture` (texels, origin at the
    // image's top-left) as the quad (0,0)-(source.width, source.height) of a
    // local y-up space whose (0,0) is the source's bottom-left corner, mapped
    // into the canvas by `toCanvas`. Every texel is multiplied by `tint`
    // (premultiplied: colour times opacity). Bilinear sampling when the map
    // scales or rotates; exact copies when it translates by whole units.
    // With stamp caching on, a small source (at most 128 x 128 texels) that
    // is rotated or scaled is resampled once per distinct rotation and scale
    // and then placed with a bilinear shift of the remaining fraction of a
    // unit, which is how brush stamps stay cheap; it may differ from direct
    // sampling by rounding.
    void drawTexture(const Texture& texture, const Rect& source, const Affine& toCanvas,
                     Color4F tint, BlendMode mode = BlendMode::Normal);
    // The same for a picture that is no texture (a render target's own
    // surface); `opaque` promises that every texel has alpha 255.
    void drawImage(const Image& image, bool opaque, const Rect& source, const Affine& toCanvas,
                   Color4F tint, BlendMode mode = BlendMode::Normal);
    // Draws `source` like drawImage but lets the filter read texels of
    // `readable` beyond it, so pieces of one picture drawn side by side (a
    // nine-slice) join without seams. Texels outside `readable` read as clear.
    void drawImagePiece(const Image& image, bool opaque, const Rect& source, const Rect& readable,
                        const Affine& toCanvas, Color4F tint, BlendMode mode = BlendMode::Normal);
    void drawTexturePiece(const Texture& texture, const Rect& source, const Rect& readable,
                          const Affine& toCanvas, Color4F tint, BlendMode mode = BlendMode::Normal);
    // drawImage for the surface of another canvas, which a kept frame
    // draws again only where that canvas changed since.
    void drawCanvas(const Canvas& picture, bool opaque, const Rect& source, const Affine& toCanvas,
                    Color4F tint, BlendMode mode = BlendMode::Normal);
    // drawCanvas of the part of `picture` inside its drawnBounds(), placed
    // where it lies when `toCanvas` maps the whole surface: a render target
    // that shows its ink. A kept frame draws it again only where the ink
    // changed, however far its drawn bounds grow.
    void drawCanvasDrawn(const Canvas& picture, const Affine& toCanvas, Color4F tint);

    // Sets every pixel (inside the clip) to the one of `from` with the one of
    // `to` faded over it at `progress` (0 to 1): what drawing `from` and then
    // `to` at that opacity gives, in one pass. Both are opaque canvases of
    // this canvas's size.
    void drawCrossFade(const Canvas& from, const Canvas& to, float progress);

    // Between beginBatch() and endBatch() drawing is recorded, then carried
    // out at endBatch() in order, skipping what later opaque textures and
    // fills cover: a frame does not pay for backgrounds it hides. Textures
    // are held until then; pictures given to drawImage must stay alive and
    // unchanged until endBatch(). The result equals drawing at once.
    void beginBatch();
    void endBatch();

    // A kept canvas remembers what its last batch drew, tile by tile, and
    // carries out the next batch only on the tiles where the drawing differs
    // (a frame pays for what moved). The result still equals drawing the
    // whole batch. Drawing outside a batch, resizing or writing to image()
    // makes the next batch draw everything again. Off by default.
    void setRetained(bool on);
    // Takes on the pixels of `other`, a kept canvas, and what its last batch
    // drew, so that this canvas's next batch draws only where it differs
    // from that one: a picture that goes on from another's frames (a fade's
    // out-scene, from the frame on screen). Kept from then on.
    void continueFrom(const Canvas& other);

    // Worth it where one picture is stamped many times at a few rotations (a
    // render target painted with a brush); off by default, since pictures that
    // turn a little every frame (particles) would only fill the cache.
    void setStampCaching(bool on) { stampCaching_ = on; }

    // Canvas-unit rectangle outside which every pixel is still transparent
    // since the last clear of the whole surface (empty when nothing was drawn).
    // Lets a render target that shows its surface skip the untouched part.
    Rect drawnBounds() const;

private:
    // What a draw reads: the pixels and what is known of them in advance.
    struct Picture {
        const Image* image;
        bool opaque;
        const Texture* texture;  // null for a plain image
        // Per texel row, the columns outside which every texel is clear
        // (null: not known).
        const Texture::Run* rows = nullptr;
    };
    void drawPicture(const Picture& picture, const Rect& source, const Rect& readable,
                     const Affine& toCanvas, Color4F tint, BlendMode mode);
    // Draws a small texture rotated or scaled by placing its prepared copy;
    // false when the draw does not qualify.
    bool drawPrepared(const Picture& picture, const Rect& source, const Affine& toCanvas,
                      Color4F tint, BlendMode mode);
    // Another canvas's surface as a picture, with what is known of its clear texels.
    static Picture pictureOf(const Canvas& canvas, bool opaque);
    void drawDrawnPart(const Canvas& picture, const Affine& toCanvas, Color4F tint);
    void markDrawn(int x0, int y0, int x1, int y1);
    void drawPlain(const Picture& picture, const Rect& source, const Rect& readable,
                   const Affine& toCanvas, Color4F tint, BlendMode mode);

    struct BatchOp {
        enum class Kind { Picture, Fill, Clear, CrossFade };
        Kind kind = Kind::Picture;
        Picture picture{};
        // The picture, when it is another canvas, and its content then.
        const Canvas* canvas = nullptr;
        std::uint64_t contentId = 0;
        bool drawnOnly = false;  // of a canvas: its drawn bounds alone (drawCanvasDrawn)
        // Of a cross-fade: the picture faded in, and its content.
        const Image* over = nullptr;
        std::uint64_t overId = 0;
        bool piece = false;      // of a texture: drawn as it is, never from a prepared stamp
        RefPtr<Texture> holder;  // keeps a texture alive until the batch is drawn
        Rect source, readable;
        Affine toCanvas;
        Color4F tint;
        BlendMode mode = BlendMode::Normal;
        Size size;       // of a fill
        Color4B colour;  // of a clear
        bool clipped = false;
        Rect clip;
    };
    // An operation's box on the surface, and where its covered columns start
    // in the batch's table.
    struct RowRange {
        std::size_t offset = 0;
        int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    };
    // Appends `op` to the batch with the clip in force.
    void record(BatchOp op);
    // Per recorded operation, the columns of its rows that later ones cover.
    void findHidden();
    void replay(const BatchOp& op);
    // Where on this surface `op`, of a canvas's drawn part alone, may draw.
    Box drawnPartOnSurface(const BatchOp& op) const;
    // Whether `op` places its texels at whole units (a copy, no sampling).
    static bool copiedWhole(const BatchOp& op);
    // Where, on this surface, `op` (which reads another canvas) may draw
    // otherwise than when that canvas held the content `since`.
    std::vector<Box> changedOnSurface(const BatchOp& op, std::uint64_t since) const;
    void crossFade(const Image& from, const Image& to, Color4F progress);
    static canvas_detail::FrameDamage::Key keyOf(const BatchOp& op);
    // Drawing outside a batch: a kept frame is forgotten (the pixels drawn
    // are logged as they are reached).
    void touched();
    // Any pixel may have changed (a resize, the pixels handed out).
    void changedEverywhere();

    std::vector<BatchOp> batch_;
    std::vector<Texture::Run> hidden_, covered_;
    std::vector<RowRange> ranges_;
    bool batching_ = false;
    bool stampCaching_ = false;
    bool retained_ = false;
    bool replaying_ = false;
    canvas_detail::FrameDamage damage_;
    canvas_detail::ChangeLog changes_;
    // While a kept batch is carried out, the box being drawn again
    // (columns [x0, x1), image rows [y0, y1)); every drawing stays inside it.
    canvas_detail::FrameDamage::Box replay_{INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    // Rows hidden from the operation being carried out (none outside a batch).
    const Texture::Run* hiddenRows_ = nullptr;
    int hiddenY0_ = 0, hiddenY1_ = 0;

    Image image_;
    Rect clip_;
    bool clipped_ = false;
    // Drawn pixels: columns [x0, x1), image rows [y0, y1) from the top.
    int drawnX0_ = 0, drawnY0_ = 0, drawnX1_ = 0, drawnY1_ = 0;
    // The same per image row, so that drawing this canvas elsewhere skips
    // the clear ends of each row (a stroke of ink crosses few columns);
    // not known once the pixels were written to directly.
    std::vector<Texture::Run> drawnRows_;
    bool rowsKnown_ = true;
};

}  // namespace engine
