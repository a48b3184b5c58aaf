#pragma once
// Where a draw lands on the surface: the fixed-point map from pixel centres
// into the picture, the box it may touch, whole-unit placements and the
// clip as pixels. Immediate drawing and the batch that decides what later
// pictures hide both work from these. Internal to Canvas.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "engine/core/Geometry.h"
#include "engine/render/Image.h"
#include "engine/render/RowSpans.h"

namespace engine::canvas_detail {

// Larger coefficients mean a map that shrinks a picture to nothing or blows
// one texel up beyond any surface; neither is drawn.
constexpr double kMaxCoefficient = 1 << 24;

inline bool toFixed(double v, std::int64_t& out) {
    if (!std::isfinite(v) || std::fabs(v) > kMaxCoefficient * kOne) return false;
    out = std::llround(v * kOne);
    return true;
}

// Map from surface pixel centres through the inverse of `toCanvas` into a
// y-down space whose origin is local point (originX, originY) (y up):
// sampled = (originX + u, originY - v) for the local point (u, v).
inline bool surfaceToLocal(const Affine& toCanvas, int surfaceHeight, double originX,
                           double originY, FixedMap& map) {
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

inline PixelBox boundsOnSurface(const Affine& toCanvas, Size size, int surfaceHeight) {
    const Rect r = toCanvas.applyToRect({0, 0, size.width, size.height});
    // A transform or size that is not finite covers no pixel (and NaN has no integer).
    if (!std::isfinite(r.minX() + r.maxX() + r.minY() + r.maxY())) return {};
    const auto clampInt = [](float v) { return static_cast<int>(std::clamp(v, -1.0e8f, 1.0e8f)); };
    return {clampInt(std::floor(r.minX())), clampInt(std::floor(surfaceHeight - r.maxY())),
            clampInt(std::ceil(r.maxX())) + 1, clampInt(std::ceil(surfaceHeight - r.minY())) + 1};
}

inline bool hasIdentityLinearPart(const Affine& m) {
    constexpr float kEps = 1e-5f;
    return std::fabs(m.a - 1) <= kEps && std::fabs(m.d - 1) <= kEps && std::fabs(m.b) <= kEps &&
           std::fabs(m.c) <= kEps;
}

inline bool isWholeTranslation(const Affine& m, int& dx, int& dy) {
    if (!hasIdentityLinearPart(m)) return false;
    const float rx = std::round(m.tx), ry = std::round(m.ty);
    if (std::fabs(m.tx - rx) > 1e-3f || std::fabs(m.ty - ry) > 1e-3f) return false;
    if (std::fabs(rx) > 1e8f || std::fabs(ry) > 1e8f) return false;
    dx = static_cast<int>(rx), dy = static_cast<int>(ry);
    return true;
}

inline bool isWhole(float v) { return std::fabs(v) < 1e8f && v == std::round(v); }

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
inline SourceExtent sourceExtent(const Image& image, const Rect& source) {
    return {std::max(0.0f, source.minX()), std::max(0.0f, source.minY()),
            std::min(float(image.width), source.maxX()),
            std::min(float(image.height), source.maxY())};
}

inline bool wholePlacement(const Affine& toCanvas, const Rect& source, const SourceExtent& e,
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

// Where the drawn part `drawn` (canvas units, y up) of a canvas lies when
// `toCanvas` places the canvas's whole surface.
inline Affine drawnPartToCanvas(const Affine& toCanvas, const Rect& drawn) {
    return toCanvas * Affine::translation(drawn.minX(), drawn.minY());
}

inline PixelBox clipBox(const Image& image, bool clipped, const Rect& clip) {
    PixelBox box{0, 0, image.width, image.height};
    if (!clipped) return box;
    // A pixel belongs to the clip when its centre does.
    const auto edge = [](float v) {
        return static_cast<int>(std::clamp(std::floor(v + 0.5f), -1.0e8f, 1.0e8f));
    };
    return box.intersect({edge(clip.minX()), edge(image.height - clip.maxY()), edge(clip.maxX()),
                          edge(image.height - clip.minY())});
}

}  // namespace engine::canvas_detail
