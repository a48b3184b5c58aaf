#include "engine/render/Canvas.h"

#include <cstring>

#include "engine/render/PixelMath.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

using pixel::Rgba;

constexpr int kFracBits = 16;
constexpr std::int64_t kOne = std::int64_t{1} << kFracBits;
constexpr std::int64_t kHalf = kOne / 2;
// Larger coefficients mean a map that shrinks a picture to nothing or blows
// one texel up beyond any surface; neither is drawn.
constexpr double kMaxCoefficient = 1 << 24;

// A half-open box of surface pixels (columns x, image rows y from the top).
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    // Grows to hold row y's columns [first, last).
    void add(int first, int y, int last) {
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
    PixelBox intersect(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
};

// Fixed-point map from a surface pixel (column i, row j) to the sampled space,
// evaluated at the pixel's centre: s(i, j) = s0 + i * di + j * dj.
struct FixedMap {
    std::int64_t x0, xi, xj, y0, yi, yj;
};

std::int64_t floorDiv(std::int64_t a, std::int64_t b) {  // b > 0
    const std::int64_t q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The integers i with lo <= s + i * d < hi, as [first, last).
void solveSpan(std::int64_t s, std::int64_t d, std::int64_t lo, std::int64_t hi,
               std::int64_t& first, std::int64_t& last) {
    if (d == 0) {
        const bool inside = s >= lo && s < hi;
        first = inside ? INT32_MIN : 0;
        last = inside ? INT32_MAX : 0;
    } else if (d > 0) {
        first = floorDiv(lo - s + d - 1, d);
        last = floorDiv(hi - s + d - 1, d);
    } else {
        const std::int64_t e = -d;
        first = floorDiv(s - hi, e) + 1;
        last = floorDiv(s - lo, e) + 1;
    }
}

bool toFixed(double v, std::int64_t& out) {
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoefficient * kOne) return false;
    out = std::llround(v * kOne);
    return true;
}

// Map from surface pixel centres through the inverse of `toCanvas` into a
// local y-down space whose origin is local point (originX, originY) (y up):
// sampled = (originX + u, originY - v) after the local point (u, v).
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
    const auto clampInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f)); };
    return {clampInt(std::floor(r.minX())), clampInt(std::floor(surfaceHeight - r.maxY())),
            clampInt(std::ceil(r.maxX())) + 1, clampInt(std::ceil(surfaceHeight - r.minY())) + 1};
}

bool isWholeTranslation(const Affine& m, int& dx, int& dy) {
    constexpr float kEps = 1e-5f;
    if (std::fabs(m.a - 1) > kEps || std::fabs(m.d - 1) > kEps || std::fabs(m.b) > kEps ||
        std::fabs(m.c) > kEps) {
        return false;
    }
    const float rx = std::round(m.tx), ry = std::round(m.ty);
    if (std::fabs(m.tx - rx) > 1e-3f || std::fabs(m.ty - ry) > 1e-3f) return false;
    if (std::fabs(rx) > 1e8f || std::fabs(ry) > 1e8f) return false;
    dx = static_cast<int>(rx), dy = static_cast<int>(ry);
    return true;
}

bool isWhole(float v) { return std::fabs(v) < 1e8f && v == std::round(v); }

// The row span [first, last) of pixels whose centres map inside [lo, hi)^2.
bool rowSpan(const FixedMap& m, int j, const PixelBox& box, std::int64_t loX, std::int64_t hiX,
             std::int64_t loY, std::int64_t hiY, int& first, int& last) {
    std::int64_t ax, bx, ay, by;
    solveSpan(m.x0 + j * m.xj, m.xi, loX, hiX, ax, bx);
    solveSpan(m.y0 + j * m.yj, m.yi, loY, hiY, ay, by);
    first = static_cast<int>(std::max<std::int64_t>({ax, ay, box.x0}));
    last = static_cast<int>(std::min<std::int64_t>({bx, by, box.x1}));
    return first < last;
}

template <BlendMode Mode>
void put(std::uint8_t* d, std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    if constexpr (Mode == BlendMode::Normal) {
        pixel::blendOver(d, r, g, b, a);
    } else {
        pixel::blendAdd(d, r, g, b, a);
    }
}

// Texels in the sampled rectangle; anything outside reads as transparent.
struct SourceTexels {
    const Image* image;
    int x0, y0, x1, y1;
    const std::uint8_t* at(int x, int y) const {
        static constexpr std::uint8_t kClear[4] = {0, 0, 0, 0};
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return kClear;
        return image->pixels.data() + (static_cast<std::size_t>(y) * image->width + x) * 4;
    }
};

template <BlendMode Mode, bool Tinted>
void copyRows(Image& surface, const SourceTexels& src, int dx, int dy, const PixelBox& box, Rgba t,
              bool opaqueCopy) {
    const int width = box.x1 - box.x0;
    for (int j = box.y0; j < box.y1; ++j) {
        std::uint8_t* d = surface.row(j) + std::size_t(box.x0) * 4;
        const std::uint8_t* s = src.at(box.x0 + dx, j + dy);
        if (opaqueCopy) {
            std::memcpy(d, s, std::size_t(width) * 4);
            continue;
        }
        for (int i = 0; i < width; ++i, d += 4, s += 4) {
            if (pixel::load32(s) == 0) continue;  // transparent texel: nothing to add
            std::uint32_t r = s[0], g = s[1], b = s[2], a = s[3];
            if constexpr (Tinted) {
                r = pixel::mul255(r, t.r), g = pixel::mul255(g, t.g);
                b = pixel::mul255(b, t.b), a = pixel::mul255(a, t.a);
            }
            if (Mode == BlendMode::Normal && a == 255) {
                d[0] = std::uint8_t(r), d[1] = std::uint8_t(g), d[2] = std::uint8_t(b), d[3] = 255;
            } else {
                put<Mode>(d, r, g, b, a);
            }
        }
    }
}

// Returns the box of the pixels it reached.
template <BlendMode Mode, bool Tinted>
PixelBox sampleRows(Image& surface, const SourceTexels& src, const FixedMap& m, const PixelBox& box,
                    std::int64_t loX, std::int64_t hiX, std::int64_t loY, std::int64_t hiY,
                    Rgba t) {
    PixelBox reached{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int j = box.y0; j < box.y1; ++j) {
        int first, last;
        if (!rowSpan(m, j, box, loX, hiX, loY, hiY, first, last)) continue;
        reached.add(first, j, last);
        std::int64_t px = m.x0 + j * m.xj + first * m.xi - kHalf;
        std::int64_t py = m.y0 + j * m.yj + first * m.yi - kHalf;
        std::uint8_t* d = surface.row(j) + std::size_t(first) * 4;
        for (int i = first; i < last; ++i, px += m.xi, py += m.yi, d += 4) {
            const int ix = static_cast<int>(px >> kFracBits),
                      iy = static_cast<int>(py >> kFracBits);
            const std::uint32_t fx = std::uint32_t(px >> (kFracBits - 8)) & 255;
            const std::uint32_t fy = std::uint32_t(py >> (kFracBits - 8)) & 255;
            const std::uint8_t* p00 = src.at(ix, iy);
            const std::uint8_t* p10 = src.at(ix + 1, iy);
            const std::uint8_t* p01 = src.at(ix, iy + 1);
            const std::uint8_t* p11 = src.at(ix + 1, iy + 1);
            const std::uint32_t w00 = (256 - fx) * (256 - fy), w10 = fx * (256 - fy);
            const std::uint32_t w01 = (256 - fx) * fy, w11 = fx * fy;
            std::uint32_t c[4];
            for (int k = 0; k < 4; ++k) {
                c[k] = (p00[k] * w00 + p10[k] * w10 + p01[k] * w01 + p11[k] * w11 + 32768) >> 16;
            }
            if ((c[0] | c[1] | c[2] | c[3]) == 0) continue;
            if constexpr (Tinted) {
                for (int k = 0; k < 4; ++k) c[k] = pixel::mul255(c[k], (&t.r)[k]);
            }
            put<Mode>(d, c[0], c[1], c[2], c[3]);
        }
    }
    return reached;
}

template <BlendMode Mode>
PixelBox fillRows(Image& surface, const FixedMap& m, const PixelBox& box, std::int64_t hiX,
                  std::int64_t hiY, Rgba c) {
    PixelBox reached{INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN};
    for (int j = box.y0; j < box.y1; ++j) {
        int first, last;
        if (!rowSpan(m, j, box, 0, hiX, 0, hiY, first, last)) continue;
        reached.add(first, j, last);
        std::uint8_t* d = surface.row(j) + std::size_t(first) * 4;
        for (int i = first; i < last; ++i, d += 4) put<Mode>(d, c.r, c.g, c.b, c.a);
    }
    return reached;
}

}  // namespace

Canvas::Canvas(int width, int height) { resize(width, height); }

void Canvas::resize(int width, int height) {
    image_ = Image(std::max(0, width), std::max(0, height));
    drawnX0_ = drawnY0_ = drawnX1_ = drawnY1_ = 0;
}

void Canvas::setClip(const Rect& rect) {
    clip_ = rect;
    clipped_ = true;
}

void Canvas::resetClip() { clipped_ = false; }

namespace {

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

}  // namespace

void Canvas::clear(Color4B color) {
    const PixelBox box = clipBox(image_, clipped_, clip_);
    if (box.empty()) return;
    if (box.x0 == 0 && box.y0 == 0 && box.x1 == width() && box.y1 == height()) {
        drawnX0_ = drawnY0_ = drawnX1_ = drawnY1_ = 0;
    }
    if (color.a != 0) markDrawn(box.x0, box.y0, box.x1, box.y1);
    const std::uint32_t a = color.a;
    const std::uint8_t texel[4] = {std::uint8_t(pixel::mul255(color.r, a)),
                                   std::uint8_t(pixel::mul255(color.g, a)),
                                   std::uint8_t(pixel::mul255(color.b, a)), color.a};
    for (int j = box.y0; j < box.y1; ++j) {
        std::uint8_t* d = image_.row(j) + std::size_t(box.x0) * 4;
        for (int i = box.x0; i < box.x1; ++i, d += 4) std::memcpy(d, texel, 4);
    }
}

void Canvas::fillRect(const Affine& toCanvas, Size size, Color4F premultiplied) {
    const Rgba c = Rgba::fromPremultiplied(premultiplied);
    if (c.a == 0 && c.r == 0 && c.g == 0 && c.b == 0) return;
    if (!(size.width > 0) || !(size.height > 0)) return;
    const PixelBox box =
        boundsOnSurface(toCanvas, size, height()).intersect(clipBox(image_, clipped_, clip_));
    FixedMap m;
    std::int64_t hiX, hiY;
    if (box.empty() || !surfaceToLocal(toCanvas, height(), 0, size.height, m) ||
        !toFixed(size.width, hiX) || !toFixed(size.height, hiY)) {
        return;
    }
    const PixelBox reached = fillRows<BlendMode::Normal>(image_, m, box, hiX, hiY, c);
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
    drawImage(texture.image(), texture.opaque(), source, toCanvas, tint, mode);
}

void Canvas::drawImage(const Image& picture, bool opaque, const Rect& source,
                       const Affine& toCanvas, Color4F tint, BlendMode mode) {
    drawImagePiece(picture, opaque, source, source, toCanvas, tint, mode);
}

void Canvas::drawImagePiece(const Image& picture, bool opaque, const Rect& source,
                            const Rect& readable, const Affine& toCanvas, Color4F tint,
                            BlendMode mode) {
    const Rgba t = Rgba::fromPremultiplied(tint);
    if (t.a == 0 && (mode == BlendMode::Normal || (t.r | t.g | t.b) == 0)) return;
    if (picture.empty() || !(source.size.width > 0) || !(source.size.height > 0)) return;
    // Texels of the picture that the source rectangle covers.
    const float sx0 = std::max(0.0f, source.minX()), sy0 = std::max(0.0f, source.minY());
    const float sx1 = std::min(float(picture.width), source.maxX());
    const float sy1 = std::min(float(picture.height), source.maxY());
    if (!(sx0 < sx1) || !(sy0 < sy1)) return;
    const float rx0 = std::min(sx0, std::max(0.0f, readable.minX()));
    const float ry0 = std::min(sy0, std::max(0.0f, readable.minY()));
    const float rx1 = std::max(sx1, std::min(float(picture.width), readable.maxX()));
    const float ry1 = std::max(sy1, std::min(float(picture.height), readable.maxY()));
    const SourceTexels src{&picture, int(std::floor(rx0)), int(std::floor(ry0)),
                           int(std::ceil(rx1)), int(std::ceil(ry1))};
    const PixelBox box = boundsOnSurface(toCanvas, source.size, height())
                             .intersect(clipBox(image_, clipped_, clip_));
    if (box.empty()) return;
    const bool tinted = !t.isWhite();

    int dx, dy;
    if (isWholeTranslation(toCanvas, dx, dy) && isWhole(source.origin.x) &&
        isWhole(source.origin.y) && isWhole(source.size.height)) {
        // Surface pixel (i, j) shows texel (i + ox, j + oy).
        const int ox = int(source.origin.x) - dx;
        const int oy = int(source.origin.y + source.size.height) - height() + dy;
        const PixelBox copy = box.intersect({int(std::floor(sx0)) - ox, int(std::floor(sy0)) - oy,
                                             int(std::ceil(sx1)) - ox, int(std::ceil(sy1)) - oy});
        if (copy.empty()) return;
        markDrawn(copy.x0, copy.y0, copy.x1, copy.y1);
        const bool opaqueCopy = opaque && !tinted && mode == BlendMode::Normal;
        if (mode == BlendMode::Normal) {
            tinted ? copyRows<BlendMode::Normal, true>(image_, src, ox, oy, copy, t, false)
                   : copyRows<BlendMode::Normal, false>(image_, src, ox, oy, copy, t, opaqueCopy);
        } else {
            tinted ? copyRows<BlendMode::Additive, true>(image_, src, ox, oy, copy, t, false)
                   : copyRows<BlendMode::Additive, false>(image_, src, ox, oy, copy, t, false);
        }
        return;
    }

    FixedMap m;
    std::int64_t loX, hiX, loY, hiY;
    if (!surfaceToLocal(toCanvas, height(), source.origin.x, source.maxY(), m) ||
        !toFixed(sx0, loX) || !toFixed(sx1, hiX) || !toFixed(sy0, loY) || !toFixed(sy1, hiY)) {
        return;
    }
    PixelBox reached;
    if (mode == BlendMode::Normal) {
        reached =
            tinted
                ? sampleRows<BlendMode::Normal, true>(image_, src, m, box, loX, hiX, loY, hiY, t)
                : sampleRows<BlendMode::Normal, false>(image_, src, m, box, loX, hiX, loY, hiY, t);
    } else {
        reached = tinted ? sampleRows<BlendMode::Additive, true>(image_, src, m, box, loX, hiX, loY,
                                                                 hiY, t)
                         : sampleRows<BlendMode::Additive, false>(image_, src, m, box, loX, hiX,
                                                                  loY, hiY, t);
    }
    if (!reached.empty()) markDrawn(reached.x0, reached.y0, reached.x1, reached.y1);
}

}  // namespace engine
