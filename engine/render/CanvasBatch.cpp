// The batch: drawing recorded between beginBatch() and endBatch(), carried
// out in order less what later opaque pictures hide, and on a kept canvas
// only on the tiles whose operations differ from the last batch's.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Check.h"
#include "engine/render/Canvas.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/PixelMath.h"
#include "engine/render/RowSpans.h"

namespace engine {
namespace {

using namespace canvas_detail;
using pixel::Rgba;

// Grows a row's covered columns by [a, b) where they join; else keeps the wider.
void cover(Texture::Run& c, int a, int b) {
    if (b <= a) return;
    if (c.begin >= c.end) {
        c = {a, b};
    } else if (a <= c.end && b >= c.begin) {
        c = {std::min(a, c.begin), std::max(b, c.end)};
    } else if (b - a > c.end - c.begin) {
        c = {a, b};
    }
}

bool coversSurface(const Image& picture, const Image& surface) {
    return picture.width >= surface.width && picture.height >= surface.height;
}

}  // namespace

void Canvas::beginBatch() { batching_ = true; }

void Canvas::continueFrom(const Canvas& other) {
    image_.width = other.image_.width, image_.height = other.image_.height;
    // Assigned, not rebuilt: a canvas of the same size keeps its memory.
    image_.pixels.assign(other.image_.pixels.begin(), other.image_.pixels.end());
    drawnX0_ = other.drawnX0_, drawnY0_ = other.drawnY0_;
    drawnX1_ = other.drawnX1_, drawnY1_ = other.drawnY1_;
    drawnRows_ = other.drawnRows_, rowsKnown_ = other.rowsKnown_;
    retained_ = true;
    changes_.changedEverywhere();
    damage_ = other.damage_;
    if (!other.retained_) damage_.forget();
}

void Canvas::record(BatchOp op) {
    // Textures never change, so holding one keeps what the draw will read.
    if (op.picture.texture) op.holder = const_cast<Texture*>(op.picture.texture);
    op.clipped = clipped_, op.clip = clip_;
    batch_.push_back(std::move(op));
}

void Canvas::endBatch() {
    if (!batching_) return;
    batching_ = false;
    findHidden();
    // One row range per operation, each within the table of hidden runs.
    BIMO_CHECK(ranges_.size() == batch_.size());
    BIMO_CHECK_EXPENSIVE(std::all_of(ranges_.begin(), ranges_.end(), [this](const RowRange& r) {
        return r.offset + std::size_t(r.y1 - r.y0) <= hidden_.size();
    }));
    std::vector<FrameDamage::Box> boxes;
    if (retained_) {
        damage_.begin(width(), height());
        for (std::size_t k = 0; k < batch_.size(); ++k) {
            const RowRange& r = ranges_[k];
            PixelBox shows{r.x0, r.y0, r.x1, r.y1};
            if (batch_[k].drawnOnly) {
                const Box drawn = drawnPartOnSurface(batch_[k]);
                shows = shows.intersect({drawn.x0, drawn.y0, drawn.x1, drawn.y1});
            }
            if (shows.empty()) shows = {r.x0, r.y0, r.x0, r.y0};
            damage_.add(keyOf(batch_[k]), {shows.x0, shows.y0, shows.x1, shows.y1},
                        r.offset + std::size_t(shows.y0 - r.y0));
        }
        boxes = damage_.finish(hidden_, [this](std::size_t op, std::uint64_t since) {
            return changedOnSurface(batch_[op], since);
        });
    } else {
        boxes.push_back({0, 0, width(), height()});
    }
    for (const FrameDamage::Box& box : boxes) changes_.changed(box);
    const bool clipped = clipped_;
    const Rect clip = clip_;
    replaying_ = true;
    for (const FrameDamage::Box& box : boxes) {
        replay_ = box;
        for (std::size_t k = 0; k < batch_.size(); ++k) {
            const RowRange& r = ranges_[k];
            if (r.x0 >= box.x1 || r.x1 <= box.x0 || r.y0 >= box.y1 || r.y1 <= box.y0) continue;
            hiddenRows_ = hidden_.data() + r.offset;
            hiddenY0_ = r.y0, hiddenY1_ = r.y1;
            replay(batch_[k]);
        }
    }
    replaying_ = false;
    replay_ = {INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX};
    hiddenRows_ = nullptr;
    hiddenY0_ = hiddenY1_ = 0;
    clipped_ = clipped, clip_ = clip;
    batch_.clear();
}

FrameDamage::Key Canvas::keyOf(const BatchOp& op) {
    FrameDamage::Key key;
    std::size_t n = 0;
    const auto put = [&](auto v) {
        static_assert(sizeof v == 4);
        // memcpy: the WebAssembly toolchain's C++ library has no std::bit_cast.
        std::uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        key.words[n++] = bits;
    };
    const auto putRect = [&](const Rect& r) {
        put(r.origin.x), put(r.origin.y), put(r.size.width), put(r.size.height);
    };
    // Textures never change, and those over the same pixels draw alike (a
    // background the next screen shows again); another canvas is known by
    // what changed in it, and a cross-fade, which changes all over at every
    // step, by the content ids of its two.
    std::uint64_t id = 0;
    if (op.picture.texture) {
        id = op.picture.texture->pixels()->serial;
    } else if (op.kind == BatchOp::Kind::Picture && op.canvas) {
        key.comparable = op.contentId != 0;
        key.content = op.contentId;
    } else if (op.kind == BatchOp::Kind::Picture || op.kind == BatchOp::Kind::CrossFade) {
        key.comparable = op.contentId != 0;
        id = op.contentId;
    }
    put(std::uint32_t(op.kind) | std::uint32_t(op.mode) << 4 | std::uint32_t(op.clipped) << 8 |
        std::uint32_t(op.picture.opaque) << 9 | std::uint32_t(op.picture.texture != nullptr) << 10);
    put(std::uint32_t(id)), put(std::uint32_t(id >> 32));
    if (op.kind == BatchOp::Kind::CrossFade) {
        key.comparable = op.contentId != 0 && op.overId != 0;
        put(std::uint32_t(op.overId)), put(std::uint32_t(op.overId >> 32));
    }
    // Whole units copy a canvas's drawn part texel for texel, and the clear
    // texels around it copy as nothing; otherwise its edges are the drawn
    // part's own.
    if (op.drawnOnly && !copiedWhole(op)) {
        putRect(op.source), putRect(op.canvas->drawnBounds());
    } else {
        putRect(op.source), putRect(op.readable);
    }
    const Affine& m = op.toCanvas;
    put(m.a), put(m.b), put(m.c), put(m.d), put(m.tx), put(m.ty);
    put(op.tint.r), put(op.tint.g), put(op.tint.b), put(op.tint.a);
    put(op.size.width), put(op.size.height);
    put(std::uint32_t(op.colour.r) | std::uint32_t(op.colour.g) << 8 |
        std::uint32_t(op.colour.b) << 16 | std::uint32_t(op.colour.a) << 24);
    if (op.clipped) putRect(op.clip);
    return key;
}

void Canvas::replay(const BatchOp& op) {
    clipped_ = op.clipped, clip_ = op.clip;
    switch (op.kind) {
        case BatchOp::Kind::Clear:
            clear(op.colour);
            break;
        case BatchOp::Kind::Fill:
            fillRect(op.toCanvas, op.size, op.tint);
            break;
        case BatchOp::Kind::CrossFade:
            crossFade(*op.picture.image, *op.over, op.tint);
            break;
        case BatchOp::Kind::Picture:
            if (op.drawnOnly) {
                drawDrawnPart(*op.canvas, op.toCanvas, op.tint);
            } else if (op.picture.texture && !op.piece) {
                drawTexture(*op.picture.texture, op.source, op.toCanvas, op.tint, op.mode);
            } else {
                drawPicture(op.picture, op.source, op.readable, op.toCanvas, op.tint, op.mode);
            }
            break;
    }
}

Canvas::Box Canvas::drawnPartOnSurface(const BatchOp& op) const {
    // A canvas's clear texels draw nothing: its ink shows nowhere else.
    const Rect drawn = op.canvas->drawnBounds();
    if (drawn.size.width <= 0 || drawn.size.height <= 0) return {};
    const PixelBox p = boundsOnSurface(drawnPartToCanvas(op.toCanvas, drawn), drawn.size, height());
    return {p.x0, p.y0, p.x1, p.y1};
}

bool Canvas::copiedWhole(const BatchOp& op) {
    int dx, dy;
    const Rect& s = op.source;
    if (!isWholeTranslation(op.toCanvas, dx, dy) || !isWhole(s.origin.x) || !isWhole(s.origin.y) ||
        !isWhole(s.size.height)) {
        return false;
    }
    return !op.drawnOnly ||
           isWholeTranslation(drawnPartToCanvas(op.toCanvas, op.canvas->drawnBounds()), dx, dy);
}

std::vector<Canvas::Box> Canvas::changedOnSurface(const BatchOp& op, std::uint64_t since) const {
    std::vector<Box> boxes;
    const Rect& s = op.source;
    int dx, dy;
    const bool copied = copiedWhole(op) && isWholeTranslation(op.toCanvas, dx, dy);
    // Pixel (i, j) of a whole-unit placement shows texel (i + ox, j + oy).
    const int ox = copied ? int(s.origin.x) - dx : 0;
    const int oy = copied ? int(s.origin.y + s.size.height) - height() + dy : 0;
    // A changed texel reaches the pixels whose bilinear taps read it, up to
    // a texel around it; texels beyond the source are never read.
    const float reach = copied ? 0 : 1;
    for (const Box& b : op.canvas->changedSince(since)) {
        const float x0 = std::max(float(b.x0) - reach, s.minX());
        const float x1 = std::min(float(b.x1) + reach, s.maxX());
        const float y0 = std::max(float(b.y0) - reach, s.minY());
        const float y1 = std::min(float(b.y1) + reach, s.maxY());
        if (!(x0 < x1) || !(y0 < y1)) continue;
        if (copied) {
            boxes.push_back({int(std::floor(x0)) - ox, int(std::floor(y0)) - oy,
                             int(std::ceil(x1)) - ox, int(std::ceil(y1)) - oy});
            continue;
        }
        // The texels in the draw's local space: y up from the source's bottom edge.
        const PixelBox p =
            boundsOnSurface(op.toCanvas * Affine::translation(x0 - s.minX(), s.maxY() - y1),
                            {x1 - x0, y1 - y0}, height());
        boxes.push_back({p.x0, p.y0, p.x1, p.y1});
    }
    return boxes;
}

void Canvas::findHidden() {
    const int h = height();
    std::vector<Texture::Run>& hidden = hidden_;
    std::vector<Texture::Run>& covered = covered_;
    std::vector<RowRange>& ranges = ranges_;
    covered.assign(std::size_t(std::max(0, h)), {});
    ranges.assign(batch_.size(), {});
    // Row ranges first, so the table can be laid out before the back-to-front walk.
    std::size_t total = 0;
    for (std::size_t k = 0; k < batch_.size(); ++k) {
        const BatchOp& op = batch_[k];
        const PixelBox clip = clipBox(image_, op.clipped, op.clip);
        PixelBox box = clip;
        if (op.kind == BatchOp::Kind::Fill) {
            box = boundsOnSurface(op.toCanvas, op.size, h).intersect(clip);
        } else if (op.kind == BatchOp::Kind::Picture) {
            box = boundsOnSurface(op.toCanvas, op.source.size, h).intersect(clip);
        }
        const int y0 = std::clamp(box.y0, 0, h), y1 = std::clamp(box.y1, y0, h);
        const int x0 = std::clamp(box.x0, 0, width()), x1 = std::clamp(box.x1, x0, width());
        ranges[k] = {total, x0, y0, x1, y1};
        total += std::size_t(y1 - y0);
    }
    hidden.assign(total, {});
    for (std::size_t k = batch_.size(); k-- > 0;) {
        const BatchOp& op = batch_[k];
        const RowRange& range = ranges[k];
        std::copy(covered.begin() + range.y0, covered.begin() + range.y1,
                  hidden.begin() + std::ptrdiff_t(range.offset));
        const PixelBox clip = clipBox(image_, op.clipped, op.clip);
        if (op.kind == BatchOp::Kind::Clear || op.kind == BatchOp::Kind::CrossFade) {
            if (op.kind == BatchOp::Kind::Clear ? op.colour.a != 255
                                                : !coversSurface(*op.picture.image, image_) ||
                                                      !coversSurface(*op.over, image_)) {
                continue;
            }
            for (int j = std::max(clip.y0, 0); j < std::min(clip.y1, h); ++j) {
                cover(covered[std::size_t(j)], clip.x0, clip.x1);
            }
        } else if (op.kind == BatchOp::Kind::Fill) {
            FixedMap m;
            SampleBounds bounds{0, 0, 0, 0};
            if (Rgba::fromPremultiplied(op.tint).a != 255 ||
                !surfaceToLocal(op.toCanvas, h, 0, op.size.height, m) ||
                !toFixed(op.size.width, bounds.hiX) || !toFixed(op.size.height, bounds.hiY)) {
                continue;
            }
            const PixelBox box = clip.intersect({0, range.y0, width(), range.y1});
            for (int j = box.y0; j < box.y1; ++j) {
                int first, last;
                if (rowSpan(m, j, box, bounds, first, last))
                    cover(covered[std::size_t(j)], first, last);
            }
        } else {
            // A texture knows its opaque texels; a picture may promise that all are.
            const Texture* texture = op.picture.texture;
            if ((!texture && !op.picture.opaque) || op.mode != BlendMode::Normal ||
                Rgba::fromPremultiplied(op.tint).a != 255) {
                continue;
            }
            const SourceExtent e = sourceExtent(*op.picture.image, op.source);
            CopyPlacement place;
            if (e.empty() ||
                !wholePlacement(op.toCanvas, op.source, e, h,
                                clip.intersect({0, range.y0, width(), range.y1}), place)) {
                continue;
            }
            for (int j = place.box.y0; j < place.box.y1; ++j) {
                const Texture::Run run = texture ? texture->opaqueRuns()[std::size_t(j + place.oy)]
                                                 : Texture::Run{0, op.picture.image->width};
                const int a = std::clamp(run.begin - place.ox, place.box.x0, place.box.x1);
                cover(covered[std::size_t(j)], a, std::clamp(run.end - place.ox, a, place.box.x1));
            }
        }
    }
}

}  // namespace engine
