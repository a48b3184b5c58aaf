#include "engine/render/Canvas.h"

#include <cmath>
#include <cstring>

#include "engine/render/CanvasKernels.h"
#include "engine/render/PixelMath.h"
#include "engine/render/PixelVectors.h"
#include "engine/render/StampCache.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

using namespace canvas_detail;
using pixel::Rgba;

// Larger coefficients mean a map that shrinks a picture to nothing or blows
// one texel up beyond any surface; neither is drawn.
constexpr double kMaxCoefficient = 1 << 24;

bool toFixed(double v, std::int64_t& out) {
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoefficient * kOne) return false;
    out = std::llround(v * kOne);
    return true;
}

// Map from surface pixel centres through the inverse of `toCanvas` into a
// y-down space whose origin is local point (originX, originY) (y up):
// sampled = (originX + u, originY - v) for the local point (u, v).
bool surfaceToLocal(const Affine& toCanvas, int surfaceHeight, double originX, double originY,
                    FixedMap& map) {
    const double det = double(toCanvas.a) * toCanvas.d - double(toCanvas.b) * toCanvas.c;
    if (!std::isfinite(det) || std::fabs(det) < 1e-12) return false;
    const double ia = toCanvas.d / det, ib = -toCanvas.b / det;
    const double ic = -toCanvas.c / det, id = toCanvas.a / det;
    const double itx = (double(toCanvas.c) * toCanvas.ty - double(toCanvas.d) * toCanvas.tx) / det;
    const double ity = (double(toCanvas.b) * toCanvas.tx - double(toCanvas.a) * toCanvas.ty) / det;
    // Pixel (i, j) has its centre at canvas point (i + 0.5, H - j - 0.5).
    const double cx = 0.5, cy = surfaceHeight - 0.5;
    const double u0 = ia * cx + ic * cy + itx;
    const double v0 = ib * cx + id * cy + ity;
    return toFixed(originX + u0, map.x0) && toFixed(ia, map.xi) && toFixed(-ic, map.xj) &&
           toFixed(originY - v0, map.y0) && toFixed(-ib, map.yi) && toFixed(id, map.yj);
}

PixelBox boundsOnSurface(const Affine& toCanvas, Size size, int surfaceHeight) {
    const Rect r = toCanvas.applyToRect({0, 0, size.width, size.height});
    // A transform or size that is not finite covers no pixel (and NaN has no integer).
    if (!std::isfinite(r.minX() + r.maxX() + r.minY() + r.maxY())) return {};
    const auto clampInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f)); };
    return {clampInt(std::floor(r.minX())), clampInt(std::floor(surfaceHeight - r.maxY())),
            clampInt(std::ceil(r.maxX())) + 1, clampInt(std::ceil(surfaceHeight - r.minY())) + 1};
}

bool hasIdentityLinearPart(const Affine& m) {
    constexpr float kEps = 1e-5f;
    return std::fabs(m.a - 1) <= kEps && std::fabs(m.d - 1) <= kEps && std::fabs(m.b) <= kEps &&
           std::fabs(m.c) <= kEps;
}

bool isWholeTranslation(const Affine& m, int& dx, int& dy) {
    if (!hasIdentityLinearPart(m)) return false;
    const float rx = std::round(m.tx), ry = std::round(m.ty);
    if (std::fabs(m.tx - rx) > 1e-3f || std::fabs(m.ty - ry) > 1e-3f) return false;
    if (std::fabs(rx) > 1e8f || std::fabs(ry) > 1e8f) return false;
    dx = static_cast<int>(rx), dy = static_cast<int>(ry);
    return true;
}

bool isWhole(float v) { return std::fabs(v) < 1e8f && v == std::round(v); }

// A whole-unit placement: surface pixel (i, j) shows texel (i + ox, j + oy)
// for the pixels of `box`.
struct CopyPlacement {
    int ox = 0, oy = 0;
    PixelBox box;
};

// The texels [x0, x1) x [y0, y1) of the source rectangle that lie in the image.
struct SourceExtent {
    float x0, y0, x1, y1;
    bool empty() const { return !(x0 < x1) || !(y0 < y1); }
};
SourceExtent sourceExtent(const Image& image, const Rect& source) {
    return {std::max(0.0f, source.minX()), std::max(0.0f, source.minY()),
            std::min(float(image.width), source.maxX()),
            std::min(float(image.height), source.maxY())};
}

bool wholePlacement(const Affine& toCanvas, const Rect& source, const SourceExtent& e,
                    int surfaceHeight, const PixelBox& box, CopyPlacement& out) {
    int dx, dy;
    if (!isWholeTranslation(toCanvas, dx, dy) || !isWhole(source.origin.x) ||
        !isWhole(source.origin.y) || !isWhole(source.size.height)) {
        return false;
    }
    out.ox = int(source.origin.x) - dx;
    out.oy = int(source.origin.y + source.size.height) - surfaceHeight + dy;
    out.box = box.intersect({int(std::floor(e.x0)) - out.ox, int(std::floor(e.y0)) - out.oy,
                             int(std::ceil(e.x1)) - out.ox, int(std::ceil(e.y1)) - out.oy});
    return true;
}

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

PixelBox asPixels(const FrameDamage::Box& b) { return {b.x0, b.y0, b.x1, b.y1}; }

// `over` at opacity k on the opaque `under`: over * k + under * (255 - k)
// per channel, each rounded as mul255, four pixels at a time where it can.
void crossFadeSpan(std::uint8_t* d, const std::uint8_t* over, const std::uint8_t* under, int count,
                   std::uint32_t k) {
    const pixel::Lanes in = pixel::splat(k), out = pixel::splat(255 - k);
    int i = 0;
    for (; pixel::kVectorPixels && i + 4 <= count; i += 4, d += 16, over += 16, under += 16) {
        const pixel::Texels4 a = pixel::load4(over), b = pixel::load4(under);
        pixel::store4(
            d, pixel::join(pixel::mul255(pixel::low(a), in) + pixel::mul255(pixel::low(b), out),
                           pixel::mul255(pixel::high(a), in) + pixel::mul255(pixel::high(b), out)));
    }
    for (; i < count; ++i, d += 4, over += 4, under += 4) {
        pixel::store32(d, pixel::scale32(pixel::load32(over), k) +
                              pixel::scale32(pixel::load32(under), 255 - k));
    }
}

bool coversSurface(const Image& picture, const Image& surface) {
    return picture.width >= surface.width && picture.height >= surface.height;
}

// Content ids of all canvases come from one count, so no two are alike.
std::uint64_t nextContentId() {
    static std::uint64_t last = 0;
    return ++last;
}

PixelBox clipBox(const Image& image, bool clipped, const Rect& clip) {
    PixelBox box{0, 0, image.width, image.height};
    if (!clipped) return box;
    // A pixel belongs to the clip when its centre does.
    const auto edge = [](float v) {
        return static_cast<int>(std::clamp(std::floor(v + 0.5f), -1.0e8f, 1.0e8f));
    };
    return box.intersect({edge(clip.minX()), edge(image.height - clip.maxY()), edge(clip.maxX()),
                          edge(image.height - clip.minY())});
}

// Runs one row loop for the blend mode and tint at hand.
template <template <BlendMode, bool> class Loop, class... Args>
auto dispatch(BlendMode mode, bool tinted, Args&&... args) {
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
        return {};
    }
};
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

// The one colour that every bilinear tap of a draw reads, when there is one.
// A picture stretched out of a single colour (the middle of a nine-slice, a
// dimming square) is then a fill that writes exactly what sampling would:
// the weights of the taps sum to one. Taps reaching past the readable
// texels read as transparent, so those draws are left to the sampler.
bool uniformTaps(const SourceTexels& src, const SampleBounds& b, std::int64_t pixels,
                 std::uint32_t& colour) {
    constexpr std::int64_t kMaxTaps = 4096;
    const std::int64_t x0 = floorDiv(b.loX - kHalf, kOne);
    const std::int64_t x1 = floorDiv(b.hiX - 1 - kHalf, kOne) + 1;
    const std::int64_t y0 = floorDiv(b.loY - kHalf, kOne);
    const std::int64_t y1 = floorDiv(b.hiY - 1 - kHalf, kOne) + 1;
    if (x0 < src.x0 || y0 < src.y0 || x1 >= src.x1 || y1 >= src.y1) return false;
    const std::int64_t taps = (x1 - x0 + 1) * (y1 - y0 + 1);
    // Only worth the look when the picture is stretched well beyond its texels.
    if (taps > kMaxTaps || pixels < 4 * taps) return false;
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
    image_ = Image(std::max(0, width), std::max(0, height));
    drawnX0_ = drawnY0_ = drawnX1_ = drawnY1_ = 0;
    touched();
}

Image& Canvas::image() {
    touched();
    return image_;
}

void Canvas::touched() {
    contentId_ = nextContentId();
    changedFrom_ = 0;
    damage_.forget();
}

std::vector<Canvas::Box> Canvas::changedSince(std::uint64_t shown) const {
    if (shown != 0 && shown == contentId_) return {};
    if (shown != 0 && shown == changedFrom_) return changed_;
    if (image_.empty()) return {};
    return {{0, 0, width(), height()}};
}

void Canvas::setRetained(bool on) {
    retained_ = on;
    damage_.forget();
}

void Canvas::setClip(const Rect& rect) {
    clip_ = rect;
    clipped_ = true;
}

void Canvas::resetClip() { clipped_ = false; }

void Canvas::clear(Color4B color) {
    if (batching_) {
        BatchOp op;
        op.kind = BatchOp::Kind::Clear;
        op.colour = color, op.clipped = clipped_, op.clip = clip_;
        batch_.push_back(std::move(op));
        return;
    }
    if (!replaying_) touched();
    const PixelBox box = clipBox(image_, clipped_, clip_).intersect(asPixels(replay_));
    if (box.empty()) return;
    if (box.x0 == 0 && box.y0 == 0 && box.x1 == width() && box.y1 == height()) {
        drawnX0_ = drawnY0_ = drawnX1_ = drawnY1_ = 0;
    }
    if (color.a != 0) markDrawn(box.x0, box.y0, box.x1, box.y1);
    const std::uint32_t a = color.a;
    const std::uint8_t texel[4] = {std::uint8_t(pixel::mul255(color.r, a)),
                                   std::uint8_t(pixel::mul255(color.g, a)),
                                   std::uint8_t(pixel::mul255(color.b, a)), color.a};
    const HiddenRows hidden{hiddenRows_, hiddenY0_, hiddenY1_};
    for (int j = box.y0; j < box.y1; ++j) {
        forVisible(box.x0, box.x1, hidden, j, [&](int from, int to) {
            std::uint8_t* d = image_.row(j) + std::size_t(from) * 4;
            for (int i = from; i < to; ++i, d += 4) std::memcpy(d, texel, 4);
        });
    }
}

void Canvas::fillRect(const Affine& toCanvas, Size size, Color4F premultiplied) {
    if (batching_) {
        BatchOp op;
        op.kind = BatchOp::Kind::Fill;
        op.toCanvas = toCanvas, op.size = size, op.tint = premultiplied;
        op.clipped = clipped_, op.clip = clip_;
        batch_.push_back(std::move(op));
        return;
    }
    if (!replaying_) touched();
    const Rgba c = Rgba::fromPremultiplied(premultiplied);
    if (c.a == 0 && c.r == 0 && c.g == 0 && c.b == 0) return;
    if (!(size.width > 0) || !(size.height > 0)) return;
    const PixelBox box = boundsOnSurface(toCanvas, size, height())
                             .intersect(clipBox(image_, clipped_, clip_))
                             .intersect(asPixels(replay_));
    FixedMap m;
    SampleBounds bounds{0, 0, 0, 0};
    if (box.empty() || !surfaceToLocal(toCanvas, height(), 0, size.height, m) ||
        !toFixed(size.width, bounds.hiX) || !toFixed(size.height, bounds.hiY)) {
        return;
    }
    const std::uint32_t colour = c.r | c.g << 8 | c.b << 16 | c.a << 24;
    const PixelBox reached = fillRows<BlendMode::Normal>(image_, m, box, bounds, colour,
                                                         {hiddenRows_, hiddenY0_, hiddenY1_});
    if (!reached.empty()) markDrawn(reached.x0, reached.y0, reached.x1, reached.y1);
}

void Canvas::markDrawn(int x0, int y0, int x1, int y1) {
    if (drawnX0_ >= drawnX1_) {
        drawnX0_ = x0, drawnY0_ = y0, drawnX1_ = x1, drawnY1_ = y1;
        return;
    }
    drawnX0_ = std::min(drawnX0_, x0), drawnY0_ = std::min(drawnY0_, y0);
    drawnX1_ = std::max(drawnX1_, x1), drawnY1_ = std::max(drawnY1_, y1);
}

Rect Canvas::drawnBounds() const {
    if (drawnX0_ >= drawnX1_ || drawnY0_ >= drawnY1_) return {};
    return {float(drawnX0_), float(height() - drawnY1_), float(drawnX1_ - drawnX0_),
            float(drawnY1_ - drawnY0_)};
}

void Canvas::drawTexture(const Texture& texture, const Rect& source, const Affine& toCanvas,
                         Color4F tint, BlendMode mode) {
    const Picture picture{&texture.image(), texture.opaque(), &texture};
    if (batching_) {
        BatchOp op;
        op.picture = picture;
        op.holder = const_cast<Texture*>(&texture);  // held, never changed
        op.source = op.readable = source;
        op.toCanvas = toCanvas, op.tint = tint, op.mode = mode;
        op.clipped = clipped_, op.clip = clip_;
        batch_.push_back(std::move(op));
        return;
    }
    if (!replaying_) touched();
    if (drawPrepared(picture, source, toCanvas, tint, mode)) return;
    drawPicture(picture, source, source, toCanvas, tint, mode);
}

void Canvas::drawTexturePiece(const Texture& texture, const Rect& source, const Rect& readable,
                              const Affine& toCanvas, Color4F tint, BlendMode mode) {
    const Picture picture{&texture.image(), texture.opaque(), &texture};
    if (batching_) {
        BatchOp op;
        op.picture = picture;
        op.holder = const_cast<Texture*>(&texture);  // held, never changed
        op.source = source, op.readable = readable;
        op.toCanvas = toCanvas, op.tint = tint, op.mode = mode;
        op.clipped = clipped_, op.clip = clip_;
        op.piece = true;
        batch_.push_back(std::move(op));
        return;
    }
    if (!replaying_) touched();
    drawPicture(picture, source, readable, toCanvas, tint, mode);
}

void Canvas::drawImage(const Image& picture, bool opaque, const Rect& source,
                       const Affine& toCanvas, Color4F tint, BlendMode mode) {
    drawImagePiece(picture, opaque, source, source, toCanvas, tint, mode);
}

void Canvas::drawCanvas(const Canvas& picture, bool opaque, const Rect& source,
                        const Affine& toCanvas, Color4F tint, BlendMode mode) {
    drawImage(picture.image_, opaque, source, toCanvas, tint, mode);
    if (batching_) batch_.back().contentId = picture.contentId_;
}

void Canvas::drawImagePiece(const Image& picture, bool opaque, const Rect& source,
                            const Rect& readable, const Affine& toCanvas, Color4F tint,
                            BlendMode mode) {
    if (batching_) {
        BatchOp op;
        op.picture = {&picture, opaque, nullptr};
        op.source = source, op.readable = readable;
        op.toCanvas = toCanvas, op.tint = tint, op.mode = mode;
        op.clipped = clipped_, op.clip = clip_;
        batch_.push_back(std::move(op));
        return;
    }
    if (!replaying_) touched();
    drawPicture({&picture, opaque, nullptr}, source, readable, toCanvas, tint, mode);
}

void Canvas::drawCrossFade(const Canvas& from, const Canvas& to, float progress) {
    const Color4F k{progress, progress, progress, progress};
    if (batching_) {
        BatchOp op;
        op.kind = BatchOp::Kind::CrossFade;
        op.picture = {&from.image_, true, nullptr};
        op.contentId = from.contentId_;
        op.over = &to.image_, op.overId = to.contentId_;
        op.tint = k;
        op.clipped = clipped_, op.clip = clip_;
        batch_.push_back(std::move(op));
        return;
    }
    if (!replaying_) touched();
    crossFade(from.image_, to.image_, k);
}

void Canvas::crossFade(const Image& from, const Image& to, Color4F progress) {
    const std::uint32_t k = pixel::Tint32(Rgba::fromPremultiplied(progress)).a;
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
            crossFadeSpan(image_.row(j) + at, to.row(j) + at, from.row(j) + at, last - first, k);
        });
    }
}

void Canvas::beginBatch() { batching_ = true; }

void Canvas::endBatch() {
    if (!batching_) return;
    batching_ = false;
    findHidden();
    std::vector<FrameDamage::Box> boxes;
    if (retained_) {
        damage_.begin(width(), height());
        for (std::size_t k = 0; k < batch_.size(); ++k) {
            const RowRange& r = ranges_[k];
            damage_.add(keyOf(batch_[k]), {r.x0, r.y0, r.x1, r.y1}, hidden_.data() + r.offset, r.y0,
                        r.y1);
        }
        boxes = damage_.finish();
    } else {
        boxes.push_back({0, 0, width(), height()});
    }
    if (!boxes.empty()) {
        changedFrom_ = contentId_;
        changed_ = boxes;
        contentId_ = nextContentId();
    }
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
    // Textures never change; another canvas is known by its content id.
    std::uint64_t id = 0;
    if (op.picture.texture) {
        id = op.picture.texture->serial();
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
    putRect(op.source), putRect(op.readable);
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
            if (op.picture.texture && !op.piece) {
                drawTexture(*op.picture.texture, op.source, op.toCanvas, op.tint, op.mode);
            } else {
                drawPicture(op.picture, op.source, op.readable, op.toCanvas, op.tint, op.mode);
            }
            break;
    }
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

bool Canvas::drawPrepared(const Picture& picture, const Rect& source, const Affine& toCanvas,
                          Color4F tint, BlendMode mode) {
    if (!stampCaching_ || !picture.texture || hasIdentityLinearPart(toCanvas)) return false;
    if (!(source.size.width * source.size.height <= StampCache::kMaxSourceTexels)) return false;
    if (!std::isfinite(toCanvas.tx) || !std::isfinite(toCanvas.ty)) return false;
    const Affine linear{toCanvas.a, toCanvas.b, toCanvas.c, toCanvas.d, 0, 0};
    StampCache& cache = StampCache::instance();
    const std::uint64_t serial = picture.texture->serial();
    const PreparedStamp* stamp = cache.find(serial, source, linear);
    if (!stamp) {
        const Rect bounds = linear.applyToRect({0, 0, source.size.width, source.size.height});
        if (!(bounds.size.width < 1024) || !(bounds.size.height < 1024)) return false;
        PreparedStamp made;
        // One transparent texel of border on every side.
        made.originX = int(std::floor(bounds.minX())) - 1;
        made.originY = int(std::floor(bounds.minY())) - 1;
        Canvas scratch(int(std::ceil(bounds.maxX())) - made.originX + 1,
                       int(std::ceil(bounds.maxY())) - made.originY + 1);
        scratch.drawPicture(
            picture, source, source,
            Affine::translation(-float(made.originX), -float(made.originY)) * linear, {1, 1, 1, 1},
            BlendMode::Normal);
        made.image = std::move(scratch.image_);
        made.spans.resize(std::size_t(made.image.height));
        made.alpha.resize(made.image.pixels.size() / 4);
        made.black = true;
        for (std::size_t k = 0; k < made.alpha.size(); ++k) {
            const std::uint8_t* texel = made.image.pixels.data() + k * 4;
            made.alpha[k] = texel[3];
            made.black = made.black && (texel[0] | texel[1] | texel[2]) == 0;
        }
        for (int y = 0; y < made.image.height; ++y) {
            PreparedStamp::Span& span = made.spans[std::size_t(y)];
            span = {made.image.width, 0};
            for (int x = 0; x < made.image.width; ++x) {
                if (pixel::load32(made.image.row(y) + std::size_t(x) * 4) != 0) {
                    span.begin = std::min(span.begin, x), span.end = x + 1;
                }
            }
        }
        stamp = &cache.insert(serial, source, linear, std::move(made));
    }
    const Rgba t = Rgba::fromPremultiplied(tint);
    if (t.a == 0 && (mode == BlendMode::Normal || (t.r | t.g | t.b) == 0)) return true;
    const pixel::Tint32 tint32(t);
    const double x = double(toCanvas.tx) + stamp->originX, y = double(toCanvas.ty) + stamp->originY;
    if (!(std::fabs(x) < 1e7) || !(std::fabs(y) < 1e7)) return true;
    const PixelBox box = clipBox(image_, clipped_, clip_).intersect(asPixels(replay_));
    // A black picture, or a black tint, leaves only the alpha to blend.
    const bool shade = stamp->black || (t.r == 0 && t.g == 0 && t.b == 0);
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
    reached = mode == BlendMode::Normal ? place.template operator()<BlendMode::Normal>()
                                        : place.template operator()<BlendMode::Additive>();
    if (!reached.empty()) markDrawn(reached.x0, reached.y0, reached.x1, reached.y1);
    return true;
}

void Canvas::drawPicture(const Picture& picture, const Rect& source, const Rect& readable,
                         const Affine& toCanvas, Color4F tint, BlendMode mode) {
    const Image& image = *picture.image;
    const Rgba t = Rgba::fromPremultiplied(tint);
    if (t.a == 0 && (mode == BlendMode::Normal || (t.r | t.g | t.b) == 0)) return;
    if (image.empty() || !(source.size.width > 0) || !(source.size.height > 0)) return;
    // Texels of the picture that the source rectangle covers.
    const SourceExtent e = sourceExtent(image, source);
    if (e.empty()) return;
    const float rx0 = std::min(e.x0, std::max(0.0f, readable.minX()));
    const float ry0 = std::min(e.y0, std::max(0.0f, readable.minY()));
    const float rx1 = std::max(e.x1, std::min(float(image.width), readable.maxX()));
    const float ry1 = std::max(e.y1, std::min(float(image.height), readable.maxY()));
    const SourceTexels src{&image, int(std::floor(rx0)), int(std::floor(ry0)), int(std::ceil(rx1)),
                           int(std::ceil(ry1))};
    // The whole draw, and the part of it drawn now (a kept frame redraws pieces).
    const PixelBox whole = boundsOnSurface(toCanvas, source.size, height())
                               .intersect(clipBox(image_, clipped_, clip_));
    const PixelBox box = whole.intersect(asPixels(replay_));
    if (box.empty()) return;
    const bool tinted = !t.isWhite();
    const pixel::Tint32 tint32(t);

    const HiddenRows hidden{hiddenRows_, hiddenY0_, hiddenY1_};
    CopyPlacement place;
    if (wholePlacement(toCanvas, source, e, height(), box, place)) {
        if (place.box.empty()) return;
        markDrawn(place.box.x0, place.box.y0, place.box.x1, place.box.y1);
        const bool opaque = picture.opaque;
        dispatch<CopyLoop>(mode, tinted, image_, src, place.ox, place.oy, place.box, tint32,
                           picture.texture, hidden, opaque);
        return;
    }

    FixedMap m;
    SampleBounds bounds;
    if (!surfaceToLocal(toCanvas, height(), source.origin.x, source.maxY(), m) ||
        !toFixed(e.x0, bounds.loX) || !toFixed(e.x1, bounds.hiX) || !toFixed(e.y0, bounds.loY) ||
        !toFixed(e.y1, bounds.hiY)) {
        return;
    }
    std::uint32_t colour;
    // Chosen by the whole draw, so a piece of it is drawn the same way.
    const std::int64_t pixels = std::int64_t(whole.x1 - whole.x0) * (whole.y1 - whole.y0);
    if (uniformTaps(src, bounds, pixels, colour)) {
        if (tinted) colour = tint32.apply(colour);
        const PixelBox reached =
            mode == BlendMode::Normal
                ? fillRows<BlendMode::Normal>(image_, m, box, bounds, colour, hidden)
                : fillRows<BlendMode::Additive>(image_, m, box, bounds, colour, hidden);
        if (!reached.empty()) markDrawn(reached.x0, reached.y0, reached.x1, reached.y1);
        return;
    }
    const bool shifted = m.xi == kOne && m.yj == kOne && m.xj == 0 && m.yi == 0;
    const PixelBox reached =
        shifted ? dispatch<ShiftLoop>(mode, tinted, image_, src, m, box, bounds, tint32, hidden)
                : dispatch<SampleLoop>(mode, tinted, image_, src, m, box, bounds, tint32);
    if (!reached.empty()) markDrawn(reached.x0, reached.y0, reached.x1, reached.y1);
}

}  // namespace engine
