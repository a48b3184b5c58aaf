// Immediate drawing: each call writes its pixels at once (or, inside a
// batch, is recorded for endBatch(), which carries it out here).
#include "engine/render/Canvas.h"

#include <cmath>
#include <cstring>

#include "engine/render/CanvasGeometry.h"
#include "engine/render/CanvasKernels.h"
#include "engine/render/PixelMath.h"
#include "engine/render/StampCache.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

using namespace canvas_detail;
using pixel::Rgba;

PixelBox asPixels(const FrameDamage::Box& b) { return {b.x0, b.y0, b.x1, b.y1}; }

// Runs one row loop for the blend mode and tint at hand.
template <template <BlendMode, bool> class Loop, class... Args>
auto dispatch(BlendMode mode, bool tinted, Args&&... args) {
    // Turns the run-time mode and tint into template arguments, so the choice is made once per
    // draw and not for each pixel. Any mode but Normal is drawn as Additive. The arguments go on
    // as lvalues, which the loops' A&... parameters need.
    if (mode == BlendMode::Normal) {
        return tinted ? Loop<BlendMode::Normal, true>::run(args...)
                      : Loop<BlendMode::Normal, false>::run(args...);
    }
    return tinted ? Loop<BlendMode::Additive, true>::run(args...)
                  : Loop<BlendMode::Additive, false>::run(args...);
}

template <BlendMode M, bool T>
struct CopyLoop {
    template <class... A>
    static PixelBox run(A&... a) {
        copyRows<M, T>(a...);
        // A copy reports no reach; drawPicture has already marked the box it fills.
        return {};
    }
};
// This loop and SampleLoop return the box of pixels they reached, which drawPicture then hands to
// markDrawn.
template <BlendMode M, bool T>
struct ShiftLoop {
    template <class... A>
    static PixelBox run(A&... a) {
        return shiftedRows<M, T>(a...);
    }
};
template <BlendMode M, bool T>
struct SampleLoop {
    template <class... A>
    static PixelBox run(A&... a) {
        return sampleRows<M, T>(a...);
    }
};

// The texels [lo, hi] that the bilinear taps of the sample points s0 + k d,
// k in [first, last), read with a weight: the right or lower tap of a point
// on a texel's centre weighs nothing. False for no point.
bool weighedTaps(std::int64_t s0, std::int64_t d, int first, int last, std::int64_t& lo,
                 std::int64_t& hi) {
    if (first >= last) return false;
    const auto at = [&](int k, std::int64_t& a, std::int64_t& b) {
        // Half a texel is taken off so that whole numbers fall on texel centres; a is then the
        // left or upper tap.
        const std::int64_t t = samplePoint(s0, d, 0, k, 0) - kHalf;
        a = floorDiv(t, kOne);
        // The second tap counts only if the top 8 bits of the fraction, its weight, are not zero.
        // A point at 2.5 gives t = 2.0 and reads texel 2 alone; a point at 3.0 gives t = 2.5 and
        // reads texels 2 and 3.
        b = a + ((t >> (kFracBits - 8) & 255) != 0);
    };
    std::int64_t a0, b0, a1, b1;
    // The points are evenly spaced, so the first and last bound all between them. d may be
    // negative, as in a mirrored draw, hence the min and max below.
    at(first, a0, b0), at(last - 1, a1, b1);
    lo = std::min(a0, a1), hi = std::max(b0, b1);
    return true;
}

// The one colour that every bilinear tap of a draw reads, when there is one.
// A picture stretched out of a single colour (the middle of a nine-slice, a
// dimming square) is then a fill that writes exactly what sampling would:
// the weights of the taps sum to one. Taps reaching past the readable
// texels read as transparent, so those draws are left to the sampler unless
// such taps weigh nothing, which an upright map tells from the first and
// last pixels of `whole` it draws (the edges of a nine-slice stretched along
// one side).
bool uniformTaps(const SourceTexels& src, const FixedMap& m, const SampleBounds& b,
                 const PixelBox& whole, std::uint32_t& colour) {
    constexpr std::int64_t kMaxTaps = 4096;
    // The widest range that points within the bounds can tap. With bounds from 0 to 3 texels it
    // runs from -1 to 3, one texel too far on both sides, so a picture without readable neighbours
    // fails the test below unless the upright case narrows the range.
    std::int64_t x0 = floorDiv(b.loX - kHalf, kOne);
    std::int64_t x1 = floorDiv(b.hiX - 1 - kHalf, kOne) + 1;
    std::int64_t y0 = floorDiv(b.loY - kHalf, kOne);
    std::int64_t y1 = floorDiv(b.hiY - 1 - kHalf, kOne) + 1;
    // Upright: x depends on the column alone and y on the row alone, so each axis can be worked
    // out by itself, from the pixels really drawn.
    if (m.xj == 0 && m.yi == 0) {
        int c0, c1, r0, r1;
        axisSpan(m.x0, 0, 0, m.xi, b.loX, b.hiX, whole.x0, whole.x1, c0, c1);
        axisSpan(m.y0, 0, 0, m.yj, b.loY, b.hiY, whole.y0, whole.y1, r0, r1);
        if (!weighedTaps(m.x0, m.xi, c0, c1, x0, x1) || !weighedTaps(m.y0, m.yj, r0, r1, y0, y1)) {
            return false;
        }
    }
    // x1 and y1 are the last texels read, while src.x1 and src.y1 lie one past the readable ones,
    // hence >= here.
    if (x0 < src.x0 || y0 < src.y0 || x1 >= src.x1 || y1 >= src.y1) return false;
    // Both ends are included, hence the + 1. For 3 x 3 taps the draw must cover at least 36 pixels
    // for the search to go on.
    const std::int64_t taps = (x1 - x0 + 1) * (y1 - y0 + 1);
    const std::int64_t pixels = std::int64_t(whole.x1 - whole.x0) * (whole.y1 - whole.y0);
    // Only worth the look when the picture is stretched well beyond its texels.
    if (taps > kMaxTaps || pixels < 4 * taps) return false;
    // The first texel sets the colour and one that differs ends the search. A wholly transparent
    // colour is left to the sampler.
    colour = src.at(int(x0), int(y0));
    if (colour == 0) return false;
    for (std::int64_t y = y0; y <= y1; ++y) {
        const std::uint8_t* row = src.image->row(int(y));
        for (std::int64_t x = x0; x <= x1; ++x) {
            if (pixel::load32(row + std::size_t(x) * 4) != colour) return false;
        }
    }
    return true;
}

}  // namespace

Canvas::Canvas(int width, int height) { resize(width, height); }

void Canvas::resize(int width, int height) {
    // Negative sizes become zero. The drawn box and the row runs start empty along with the new
    // image, so they are known again even if image() was used before.
    image_ = Image(std::max(0, width), std::max(0, height));
    drawnX0_ = drawnY0_ = drawnX1_ = drawnY1_ = 0;
    drawnRows_.assign(std::size_t(image_.height), {});
    rowsKnown_ = true;
    changedEverywhere();
}

// The caller may write anywhere and the canvas cannot see where, so the whole surface counts as
// changed and the row runs as unknown, until a resize or a full clear. The change is logged at
// this call, not at the writes, so fetch the reference anew for each round of writing.
Image& Canvas::image() {
    changedEverywhere();
    rowsKnown_ = false;
    return image_;
}

// Called by draws made outside a batch and its replay: they change pixels that the damage record
// knows nothing of, so it is dropped.
void Canvas::touched() { damage_.forget(); }

void Canvas::changedEverywhere() {
    changes_.changedEverywhere();
    damage_.forget();
}

std::vector<Canvas::Box> Canvas::changedSince(std::uint64_t shown) const {
    if (image_.empty()) return {};
    return changes_.since(shown, {0, 0, width(), height()});
}

void Canvas::setRetained(bool on) {
    retained_ = on;
    // Dropped on either switch, so no record outlives the setting it was made under.
    damage_.forget();
}

void Canvas::setClip(const Rect& rect) {
    // Replaces the earlier clip; the two are not intersected.
    clip_ = rect;
    clipped_ = true;
}

void Canvas::resetClip() { clipped_ = false; }

void Canvas::clear(Color4B color) {
    // Inside a batch the clear is only noted, in order with the other draws, and no pixel or
    // record changes yet.
    if (batching_) return record({.kind = BatchOp::Kind::Clear, .colour = color});
    if (!replaying_) touched();
    // replay_ limits the draw to the piece being drawn again. It applies outside a replay too, so
    // it must cover the surface then, or direct draws would be cut.
    const PixelBox box = clipBox(image_, clipped_, clip_).intersect(asPixels(replay_));
    if (box.empty()) return;
    if (!replaying_) {
        // Clearing to transparent changes only what was drawn (when that is
        // known: pixels written directly may lie anywhere).
        const PixelBox changed = color.a == 0 && rowsKnown_
                                     ? box.intersect({drawnX0_, drawnY0_, drawnX1_, drawnY1_})
                                     : box;
        // Must come before the drawn box is reset below, since `changed` is cut from it. If ink
        // lies only in columns 10 to 30 of rows 5 to 8, a full transparent clear logs just that
        // box.
        changes_.changed({changed.x0, changed.y0, changed.x1, changed.y1});
    }
    // Only a clear of the whole surface empties the records. After a clipped one they stay as they
    // were, perhaps larger than the ink but never smaller.
    if (box.x0 == 0 && box.y0 == 0 && box.x1 == width() && box.y1 == height()) {
        drawnX0_ = drawnY0_ = drawnX1_ = drawnY1_ = 0;
        // Assigned anew: the pixels may have been given another size directly.
        drawnRows_.assign(std::size_t(height()), {});
        rowsKnown_ = true;
    }
    // A clear to a visible colour counts as drawing; one with alpha 0 leaves no ink to record.
    if (color.a != 0) markDrawn(box.x0, box.y0, box.x1, box.y1);
    const std::uint32_t a = color.a;
    // Pixels are stored premultiplied: red 200 at alpha 128 becomes about 100. The texel
    // overwrites what was there instead of blending with it.
    const std::uint8_t texel[4] = {std::uint8_t(pixel::mul255(color.r, a)),
                                   std::uint8_t(pixel::mul255(color.g, a)),
                                   std::uint8_t(pixel::mul255(color.b, a)), color.a};
    const HiddenRows hidden{hiddenRows_, hiddenY0_, hiddenY1_};
    for (int j = box.y0; j < box.y1; ++j) {
        // Gives the runs of row j that are left after the hidden ones, so covered pixels are not
        // written.
        forVisible(box.x0, box.x1, hidden, j, [&](int from, int to) {
            std::uint8_t* d = image_.row(j) + std::size_t(from) * 4;
            for (int i = from; i < to; ++i, d += 4) std::memcpy(d, texel, 4);
        });
    }
}

void Canvas::fillRect(const Affine& toCanvas, Size size, Color4F premultiplied) {
    if (batching_) {
        return record({.kind = BatchOp::Kind::Fill,
                       .toCanvas = toCanvas,
                       .tint = premultiplied,
                       .size = size});
    }
    if (!replaying_) touched();
    const Rgba c = Rgba::fromPremultiplied(premultiplied);
    // Tested on all four channels: with alpha 0 but some colour a premultiplied fill still adds
    // light, so it is not skipped.
    if (c.a == 0 && c.r == 0 && c.g == 0 && c.b == 0) return;
    // Written as a negated comparison so that NaN is refused along with zero and negative sizes.
    if (!(size.width > 0) || !(size.height > 0)) return;
    const PixelBox box = boundsOnSurface(toCanvas, size, height())
                             .intersect(clipBox(image_, clipped_, clip_))
                             .intersect(asPixels(replay_));
    FixedMap m;
    SampleBounds bounds{0, 0, 0, 0};
    // The fill walks surface pixels and maps them back into the rectangle in fixed point. When the
    // map or a size cannot be converted, nothing is drawn.
    if (box.empty() || !surfaceToLocal(toCanvas, height(), 0, size.height, m) ||
        !toFixed(size.width, bounds.hiX) || !toFixed(size.height, bounds.hiY)) {
        return;
    }
    // Red goes into the lowest byte and alpha into the highest.
    const std::uint32_t colour = c.r | c.g << 8 | c.b << 16 | c.a << 24;
    const PixelBox reached = fillRows<BlendMode::Normal>(image_, m, box, bounds, colour,
                                                         {hiddenRows_, hiddenY0_, hiddenY1_});
    // A turned rectangle may reach less than its bounding box, so only what the fill reports is
    // marked.
    if (!reached.empty()) markDrawn(reached.x0, reached.y0, reached.x1, reached.y1);
}

void Canvas::markDrawn(int x0, int y0, int x1, int y1) {
    // A batch logs the boxes it draws again as a whole.
    if (!replaying_) changes_.changed({x0, y0, x1, y1});
    // The rows are held to those recorded, since drawnRows_ is indexed without any other check.
    for (int j = std::max(y0, 0); j < std::min(y1, int(drawnRows_.size())); ++j) {
        Texture::Run& row = drawnRows_[std::size_t(j)];
        // A row keeps one run, so it may take in gaps: 10 to 20 joined by 40 to 50 becomes 10 to
        // 50. An empty run is replaced, because a minimum with its zero start would stretch it to
        // the left edge.
        row = row.begin < row.end ? Texture::Run{std::min(row.begin, x0), std::max(row.end, x1)}
                                  : Texture::Run{x0, x1};
    }
    // The same holds for the whole box: while empty it is replaced, not joined.
    if (drawnX0_ >= drawnX1_) {
        drawnX0_ = x0, drawnY0_ = y0, drawnX1_ = x1, drawnY1_ = y1;
        return;
    }
    drawnX0_ = std::min(drawnX0_, x0), drawnY0_ = std::min(drawnY0_, y0);
    drawnX1_ = std::max(drawnX1_, x1), drawnY1_ = std::max(drawnY1_, y1);
}

Rect Canvas::drawnBounds() const {
    // Rows count down from the top, but the result has y up from the bottom. On a canvas 100 high,
    // rows 10 to 30 give y = 70 and height 20.
    if (drawnX0_ >= drawnX1_ || drawnY0_ >= drawnY1_) return {};
    return {float(drawnX0_), float(height() - drawnY1_), float(drawnX1_ - drawnX0_),
            float(drawnY1_ - drawnY0_)};
}

void Canvas::drawTexture(const Texture& texture, const Rect& source, const Affine& toCanvas,
                         Color4F tint, BlendMode mode) {
    // Only pointers are kept, so in a batch the texture has to stay alive until endBatch() has
    // drawn it.
    const Picture picture{&texture.image(), texture.opaque(), &texture,
                          texture.visibleSpans().data()};
    if (batching_) {
        return record({.picture = picture,
                       .source = source,
                       .readable = source,
                       .toCanvas = toCanvas,
                       .tint = tint,
                       .mode = mode});
    }
    if (!replaying_) touched();
    // A prepared stamp is tried first. True means the draw is settled, even if nothing was
    // visible; false sends it on to drawPicture.
    if (drawPrepared(picture, source, toCanvas, tint, mode)) return;
    drawPicture(picture, source, source, toCanvas, tint, mode);
}

void Canvas::drawTexturePiece(const Texture& texture, const Rect& source, const Rect& readable,
                              const Affine& toCanvas, Color4F tint, BlendMode mode) {
    const Picture picture{&texture.image(), texture.opaque(), &texture,
                          texture.visibleSpans().data()};
    if (batching_) {
        return record({.picture = picture,
                       .piece = true,
                       .source = source,
                       .readable = readable,
                       .toCanvas = toCanvas,
                       .tint = tint,
                       .mode = mode});
    }
    if (!replaying_) touched();
    // Never takes the stamp path, whose call has no place for `readable`. That rectangle may be
    // larger than the source, so taps at the edge of a piece blend with neighbouring texels and
    // not with transparency.
    drawPicture(picture, source, readable, toCanvas, tint, mode);
}

void Canvas::drawImage(const Image& picture, bool opaque, const Rect& source,
                       const Affine& toCanvas, Color4F tint, BlendMode mode) {
    // The source is also the readable part, so taps past its edge read as transparent.
    drawImagePiece(picture, opaque, source, source, toCanvas, tint, mode);
}

void Canvas::drawCanvas(const Canvas& picture, bool opaque, const Rect& source,
                        const Affine& toCanvas, Color4F tint, BlendMode mode) {
    drawPlain(pictureOf(picture, opaque), source, source, toCanvas, tint, mode);
    // Completes the entry that drawPlain has just recorded, so nothing may be recorded in between.
    // The content id notes which state of the canvas the entry stands for.
    if (batching_) batch_.back().canvas = &picture, batch_.back().contentId = picture.contentId();
}

Canvas::Picture Canvas::pictureOf(const Canvas& canvas, bool opaque) {
    // The runs go along only when known, since outdated ones would leave out pixels written
    // directly. image_ is read as a member because image() would mark the source canvas as
    // changed.
    return {&canvas.image_, opaque, nullptr,
            canvas.rowsKnown_ ? canvas.drawnRows_.data() : nullptr};
}

void Canvas::drawCanvasDrawn(const Canvas& picture, const Affine& toCanvas, Color4F tint) {
    if (batching_) {
        // Recorded even while nothing is drawn, so that the first ink and a
        // cleared canvas change the frame only where ink comes and goes.
        const Rect whole{0, 0, float(picture.width()), float(picture.height())};
        return record({.picture = pictureOf(picture, false),
                       .canvas = &picture,
                       .contentId = picture.contentId(),
                       .drawnOnly = true,
                       .source = whole,
                       .readable = whole,
                       .toCanvas = toCanvas,
                       .tint = tint});
    }
    if (!replaying_) touched();
    drawDrawnPart(picture, toCanvas, tint);
}

void Canvas::drawDrawnPart(const Canvas& picture, const Affine& toCanvas, Color4F tint) {
    const Rect drawn = picture.drawnBounds();
    // Nothing drawn yet, so there is nothing to copy.
    if (drawn.size.width <= 0 || drawn.size.height <= 0) return;
    // The drawn rectangle in texels (origin top-left) and where it sits in the surface.
    const Rect source{drawn.minX(), float(picture.height()) - drawn.maxY(), drawn.size.width,
                      drawn.size.height};
    // The source rectangle turns y back to rows from the top: for a picture 100 high, drawn bounds
    // from y = 70 to 90 start at texel row 10. The map is adjusted to the drawn part, so that the
    // ink lands where the whole picture would have put it.
    drawPicture(pictureOf(picture, false), source, source, drawnPartToCanvas(toCanvas, drawn), tint,
                BlendMode::Normal);
}

void Canvas::drawImagePiece(const Image& picture, bool opaque, const Rect& source,
                            const Rect& readable, const Affine& toCanvas, Color4F tint,
                            BlendMode mode) {
    // With no texture and no row runs, the draw can use neither prepared stamps nor tinted copies.
    drawPlain({&picture, opaque, nullptr}, source, readable, toCanvas, tint, mode);
}

// The common path of images and canvases: recorded in a batch, otherwise drawn at once by
// drawPicture, without trying a stamp.
void Canvas::drawPlain(const Picture& picture, const Rect& source, const Rect& readable,
                       const Affine& toCanvas, Color4F tint, BlendMode mode) {
    if (batching_) {
        return record({.picture = picture,
                       .source = source,
                       .readable = readable,
                       .toCanvas = toCanvas,
                       .tint = tint,
                       .mode = mode});
    }
    if (!replaying_) touched();
    drawPicture(picture, source, readable, toCanvas, tint, mode);
}

void Canvas::drawCrossFade(const Canvas& from, const Canvas& to, float progress) {
    // All four channels carry the progress; crossFade reads it back from the alpha.
    const Color4F k{progress, progress, progress, progress};
    if (batching_) {
        return record({.kind = BatchOp::Kind::CrossFade,
                       .picture = {&from.image_, true, nullptr},
                       .contentId = from.contentId(),
                       .over = &to.image_,
                       .overId = to.contentId(),
                       .tint = k});
    }
    if (!replaying_) touched();
    crossFade(from.image_, to.image_, k);
}

void Canvas::crossFade(const Image& from, const Image& to, Color4F progress) {
    // The progress becomes the integer weight that the pixel loop works with.
    const std::uint32_t k = pixel::Tint32(Rgba::fromPremultiplied(progress)).a;
    // Neither picture is moved or scaled, so the fade covers only the area both have, from the
    // top-left corner. Pixels beyond it stay as they are.
    const PixelBox box =
        clipBox(image_, clipped_, clip_)
            .intersect(asPixels(replay_))
            .intersect({0, 0, std::min(from.width, to.width), std::min(from.height, to.height)});
    if (box.empty()) return;
    markDrawn(box.x0, box.y0, box.x1, box.y1);
    const HiddenRows hidden{hiddenRows_, hiddenY0_, hiddenY1_};
    for (int j = box.y0; j < box.y1; ++j) {
        forVisible(box.x0, box.x1, hidden, j, [&](int first, int last) {
            const std::size_t at = std::size_t(first) * 4;
            // The same row and column is read from both pictures and written here. The target
            // picture comes before the one faded out.
            fadeSpan(image_.row(j) + at, to.row(j) + at, from.row(j) + at, last - first, k);
        });
    }
}

bool Canvas::drawPrepared(const Picture& picture, const Rect& source, const Affine& toCanvas,
                          Color4F tint, BlendMode mode) {
    // Only textures have stamps. A map that does no more than move the picture is left to
    // drawPicture, which can copy it.
    if (!stampCaching_ || !picture.texture || hasIdentityLinearPart(toCanvas)) return false;
    // Large sources are sampled directly and not stored; the negated form also turns NaN away.
    if (!(source.size.width * source.size.height <= StampCache::kMaxSourceTexels)) return false;
    if (!std::isfinite(toCanvas.tx) || !std::isfinite(toCanvas.ty)) return false;
    // The translation is left out, so one stamp serves the same picture at every position with
    // this scale and rotation.
    const Affine linear{toCanvas.a, toCanvas.b, toCanvas.c, toCanvas.d, 0, 0};
    const PreparedStamp* stamp = StampCache::instance().prepare(*picture.texture, source, linear);
    if (!stamp) return false;
    const Rgba t = Rgba::fromPremultiplied(tint);
    // Nothing would show, so the draw counts as done. Additive needs the colour to be zero as
    // well, since it adds light even at alpha 0.
    if (t.a == 0 && (mode == BlendMode::Normal || (t.r | t.g | t.b) == 0)) return true;
    const pixel::Tint32 tint32(t);
    const double x = double(toCanvas.tx) + stamp->originX, y = double(toCanvas.ty) + stamp->originY;
    // So far out that nothing could show, hence done. The bound also keeps the position well
    // within the range of an int.
    if (!(std::fabs(x) < 1e7) || !(std::fabs(y) < 1e7)) return true;
    const PixelBox box = clipBox(image_, clipped_, clip_).intersect(asPixels(replay_));
    // A black picture, or a black tint, leaves only the alpha to blend.
    const bool shade = stamp->black || (t.r == 0 && t.g == 0 && t.b == 0);
    // Shade is tested before None because a black picture under a white tint still needs only its
    // alpha.
    const TintKind kind = shade         ? TintKind::Shade
                          : t.isWhite() ? TintKind::None
                                        : TintKind::General;
    PixelBox reached;
    const auto place = [&]<BlendMode M>() {
        switch (kind) {
            case TintKind::Shade:
                return placeStamp<M, TintKind::Shade>(image_, *stamp, x, y, box, tint32);
            case TintKind::None:
                return placeStamp<M, TintKind::None>(image_, *stamp, x, y, box, tint32);
            case TintKind::General:
                break;
        }
        return placeStamp<M, TintKind::General>(image_, *stamp, x, y, box, tint32);
    };
    // The lambda takes the mode as a template argument, so it has to be called through operator()
    // by name.
    reached = mode == BlendMode::Normal ? place.template operator()<BlendMode::Normal>()
                                        : place.template operator()<BlendMode::Additive>();
    if (!reached.empty()) markDrawn(reached.x0, reached.y0, reached.x1, reached.y1);
    return true;
}

// Tries the cheapest way first: a copy when texels fall exactly on pixels, then a plain fill when
// all taps read one colour, and the bilinear loops for the rest.
void Canvas::drawPicture(const Picture& picture, const Rect& source, const Rect& readable,
                         const Affine& toCanvas, Color4F tint, BlendMode mode) {
    const Image& image = *picture.image;
    const Rgba t = Rgba::fromPremultiplied(tint);
    if (t.a == 0 && (mode == BlendMode::Normal || (t.r | t.g | t.b) == 0)) return;
    if (image.empty() || !(source.size.width > 0) || !(source.size.height > 0)) return;
    // Texels of the picture that the source rectangle covers.
    const SourceExtent e = sourceExtent(image, source);
    if (e.empty()) return;
    // The readable part is cut to the picture but never made smaller than the source. For a
    // picture 64 wide and source columns 10 to 20, a readable range of 0 to 100 becomes 0 to 64,
    // and one of 12 to 18 becomes 10 to 20.
    const float rx0 = std::min(e.x0, std::max(0.0f, readable.minX()));
    const float ry0 = std::min(e.y0, std::max(0.0f, readable.minY()));
    const float rx1 = std::max(e.x1, std::min(float(image.width), readable.maxX()));
    const float ry1 = std::max(e.y1, std::min(float(image.height), readable.maxY()));
    // Rounded outwards, so that texels covered only in part can be read.
    const SourceTexels src{&image,
                           int(std::floor(rx0)),
                           int(std::floor(ry0)),
                           int(std::ceil(rx1)),
                           int(std::ceil(ry1)),
                           picture.rows,
                           picture.texture ? picture.texture->whiteAlphas() : nullptr};
    // The whole draw, and the part of it drawn now (a kept frame redraws pieces).
    const PixelBox whole = boundsOnSurface(toCanvas, source.size, height())
                               .intersect(clipBox(image_, clipped_, clip_));
    // `whole` is kept beside `box` because uniformTaps must give the same answer for each piece of
    // a draw.
    const PixelBox box = whole.intersect(asPixels(replay_));
    if (box.empty()) return;
    const bool tinted = !t.isWhite();
    const pixel::Tint32 tint32(t);

    const HiddenRows hidden{hiddenRows_, hiddenY0_, hiddenY1_};
    CopyPlacement place;
    if (wholePlacement(toCanvas, source, e, height(), box, place)) {
        if (place.box.empty()) return;
        // Marked before the pixels are written, since the copy loops report no reach.
        markDrawn(place.box.x0, place.box.y0, place.box.x1, place.box.y1);
        const bool opaque = picture.opaque;
        // A whole texture drawn at one opaque tint again and again (a model
        // character in grey) is copied from a tinted copy made once, whose
        // opaque runs are the texture's own. A frame of an atlas is not: the
        // copy would be of the whole atlas.
        const bool wholeTexture =
            e.x0 == 0 && e.y0 == 0 && e.x1 == float(image.width) && e.y1 == float(image.height);
        if (tinted && wholeTexture && mode == BlendMode::Normal && picture.texture && t.a == 255) {
            const std::uint32_t packed = t.r | t.g << 8 | t.b << 16 | t.a << 24;
            if (const Image* copy = StampCache::instance().tinted(*picture.texture, packed)) {
                // The row runs of the original still fit: a tint at full alpha changes the colours
                // but not where the picture is transparent.
                const SourceTexels copied{copy, src.x0, src.y0, src.x1, src.y1, src.rows};
                copyRows<BlendMode::Normal, false>(image_, copied, place.ox, place.oy, place.box,
                                                   tint32, picture.texture, hidden, opaque);
                return;
            }
        }
        // Also reached when no tinted copy is to be had; the tint is then applied while copying.
        dispatch<CopyLoop>(mode, tinted, image_, src, place.ox, place.oy, place.box, tint32,
                           picture.texture, hidden, opaque);
        return;
    }

    FixedMap m;
    SampleBounds bounds;
    // Maps surface pixels back to texels, with the source's lower edge as the start because y
    // points up on the surface. If a value does not convert, nothing is drawn.
    if (!surfaceToLocal(toCanvas, height(), source.origin.x, source.maxY(), m) ||
        !toFixed(e.x0, bounds.loX) || !toFixed(e.x1, bounds.hiX) || !toFixed(e.y0, bounds.loY) ||
        !toFixed(e.y1, bounds.hiY)) {
        return;
    }
    std::uint32_t colour;
    // Chosen by the whole draw, so a piece of it is drawn the same way.
    if (uniformTaps(src, m, bounds, whole, colour)) {
        // The tint is applied once to the single colour and not to each pixel.
        if (tinted) colour = tint32.apply(colour);
        const PixelBox reached =
            mode == BlendMode::Normal
                ? fillRows<BlendMode::Normal>(image_, m, box, bounds, colour, hidden)
                : fillRows<BlendMode::Additive>(image_, m, box, bounds, colour, hidden);
        if (!reached.empty()) markDrawn(reached.x0, reached.y0, reached.x1, reached.y1);
        return;
    }
    // Scale one without turn or mirror: all pixels sit at the same fraction between texels, so one
    // set of weights serves the whole draw.
    const bool shifted = m.xi == kOne && m.yj == kOne && m.xj == 0 && m.yi == 0;
    const PixelBox reached =
        shifted ? dispatch<ShiftLoop>(mode, tinted, image_, src, m, box, bounds, tint32, hidden)
                : dispatch<SampleLoop>(mode, tinted, image_, src, m, box, bounds, tint32);
    if (!reached.empty()) markDrawn(reached.x0, reached.y0, reached.x1, reached.y1);
}

}  // namespace engine
