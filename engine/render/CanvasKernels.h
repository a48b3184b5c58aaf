#pragma once
// The compositor's row loops, one per kind of mapping. Internal to Canvas.
//
// Surface pixels are addressed as (column i, image row j from the top).
// Every loop takes its rows' spans from a fixed-point map of pixel centres,
// so a pixel is drawn when its centre falls inside the quad, and each pixel
// is touched once per draw.
#include <cstdint>
#include <cstring>
#include <vector>

#include "engine/render/Canvas.h"
#include "engine/render/PixelMath.h"
#include "engine/render/PixelVectors.h"
#include "engine/render/RowSpans.h"
#include "engine/render/StampCache.h"
#include "engine/render/Texture.h"
#include "engine/render/WideFade.h"

namespace engine::canvas_detail {

// Texels the filter may read; anything outside reads as transparent.
struct SourceTexels {
    const Image* image;
    int x0, y0, x1, y1;
    // Per texel row, the columns [begin, end) outside which every texel is
    // clear; null when not known.
    const Texture::Run* rows = nullptr;
    // The framed alphas of a picture of white (Texture::whiteAlphas), or null.
    const std::uint8_t* whiteAlphas = nullptr;
    const std::uint8_t* rowOrNull(int y) const {
        return y < y0 || y >= y1 ? nullptr : image->row(y);
    }
    std::uint32_t at(int x, int y) const {
        if (x < x0 || x >= x1 || y < y0 || y >= y1) return 0;
        return pixel::load32(image->row(y) + std::size_t(x) * 4);
    }
};

// The texel columns [begin, end) outside which the readable texels of row y,
// and of row y + 1 when `lower`, are all clear (an empty run when they all
// are); src.rows must be known.
inline Texture::Run occupiedColumns(const SourceTexels& src, std::int64_t y, bool lower) {
    Texture::Run run{src.x1, src.x0};
    for (std::int64_t r = y; r <= y + lower; ++r) {
        if (r < src.y0 || r >= src.y1) continue;
        const Texture::Run row = src.rows[r];
        if (row.begin >= row.end) continue;
        run.begin = std::min(run.begin, std::max(row.begin, src.x0));
        run.end = std::max(run.end, std::min(row.end, src.x1));
    }
    return run;
}

// Per surface row, the columns [begin, end) that a later opaque picture of
// the same batch covers, so drawing there can be skipped.
struct HiddenRows {
    const Texture::Run* rows = nullptr;
    int y0 = 0, y1 = 0;
    Texture::Run at(int j) const {
        return rows && j >= y0 && j < y1 ? rows[j - y0] : Texture::Run{};
    }
};

// Calls fn(from, to) for the parts of [first, last) that row j shows.
template <class Fn>
inline void forVisible(int first, int last, const HiddenRows& hidden, int j, Fn&& fn) {
    const Texture::Run h = hidden.at(j);
    if (h.begin >= h.end) {
        if (first < last) fn(first, last);
        return;
    }
    if (first < std::min(last, h.begin)) fn(first, std::min(last, h.begin));
    if (std::max(first, h.end) < last) fn(std::max(first, h.end), last);
}

template <BlendMode Mode>
inline void put(std::uint8_t* d, std::uint32_t s) {
    if constexpr (Mode == BlendMode::Normal) {
        if (pixel::alphaOf(s) == 255) {
            pixel::store32(d, s);
        } else {
            pixel::store32(d, pixel::over32(s, pixel::load32(d)));
        }
    } else {
        pixel::store32(d, pixel::add32(s, pixel::load32(d)));
    }
}

// Four pixels at once, the first two source texels in `first`, the others in
// `last`; what put gives for each (a clear texel changes nothing, an opaque
// one replaces).
template <BlendMode Mode>
inline void put4(std::uint8_t* d, pixel::Lanes first, pixel::Lanes last) {
    if constexpr (Mode == BlendMode::Normal) {
        const pixel::Lanes both = first & last;
        if (both[3] == 255 && both[7] == 255) {
            pixel::store4(d, pixel::join(first, last));
            return;
        }
        pixel::store4(d, pixel::over(first, last, pixel::load4(d)));
    } else {
        pixel::store4(d, pixel::add(pixel::join(first, last), pixel::load4(d)));
    }
}
template <BlendMode Mode>
inline void put4(std::uint8_t* d, pixel::Texels4 s) {
    if constexpr (Mode == BlendMode::Normal) {
        if (pixel::isOpaque(s)) {
            pixel::store4(d, s);
            return;
        }
        pixel::store4(d, pixel::over(s, pixel::load4(d)));
    } else {
        pixel::store4(d, pixel::add(s, pixel::load4(d)));
    }
}

// An opaque picture at opacity k over the opaque `under`, s * k + under *
// (255 - k) per channel, each rounded as mul255, into d (which may be
// `under`): what tinting and source-over give for opaque texels, and what a
// cross-fade mixes, four pixels at a time (a cross-fade is one per frame).
inline void fadeSpan(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* under, int count,
                     std::uint32_t k) {
    const pixel::Lanes in = pixel::splat(k), out = pixel::splat(255 - k);
    int i = 0;
#if defined(BIMO_WIDE_FADE)
    if (wideFadeRuns()) {
        i = wideFade(d, s, under, count, k);
        const std::size_t done = std::size_t(i) * 4;
        s += done, under += done, d += done;
    }
#endif
    for (; pixel::kVectorPixels && i + 4 <= count; i += 4, s += 16, under += 16, d += 16) {
        const pixel::Texels4 a = pixel::load4(s), b = pixel::load4(under);
        pixel::store4(
            d, pixel::join(pixel::mul255(pixel::low(a), in) + pixel::mul255(pixel::low(b), out),
                           pixel::mul255(pixel::high(a), in) + pixel::mul255(pixel::high(b), out)));
    }
    for (; i < count; ++i, s += 4, under += 4, d += 4) {
        pixel::store32(
            d, pixel::scale32(pixel::load32(s), k) + pixel::scale32(pixel::load32(under), 255 - k));
    }
}

// Whole-unit placement: surface pixel (i, j) shows texel (i + ox, j + oy);
// `box` lies inside the source. Opaque runs of untinted rows are copied,
// an untinted `opaque` picture whole; an `opaque` one at a plain opacity is
// faded in.
template <BlendMode Mode, bool Tinted>
void copyRows(Image& surface, const SourceTexels& src, int ox, int oy, const PixelBox& box,
              const pixel::Tint32& tint, const Texture* texture, const HiddenRows& hidden,
              bool opaque) {
    const std::vector<Texture::Run>* runs = texture ? &texture->opaqueRuns() : nullptr;
    const pixel::Lanes tintLanes = tint.lanes();
    for (int j = box.y0; j < box.y1; ++j) {
        int x0 = box.x0, x1 = box.x1;
        if (src.rows) {
            const Texture::Run visible = src.rows[j + oy];
            x0 = std::max(x0, visible.begin - ox), x1 = std::min(x1, visible.end - ox);
            if (x0 >= x1) continue;
        }
        std::uint8_t* drow = surface.row(j);
        const std::uint8_t* srow = src.image->row(j + oy);
        const auto blendOne = [&](int i) {
            std::uint32_t s = pixel::load32(srow + std::size_t(i + ox) * 4);
            if (s == 0) return;  // transparent texel: nothing to add
            if constexpr (Tinted) s = tint.apply(s);
            put<Mode>(drow + std::size_t(i) * 4, s);
        };
        const auto blendSpan = [&](int from, int to) {
            // The rows and the factors as locals: WebAssembly keeps what a
            // lambda captures in memory, which a store to the row might
            // change, so it would read them again for every group.
            const std::uint8_t* const sr = srow;
            std::uint8_t* const dr = drow;
            const int dx = ox;
            const pixel::Lanes factors = tintLanes;
            const auto group = [&](int at, pixel::Texels4 s) {
                if (pixel::isClear(s)) return;
                if constexpr (pixel::kVectorPixels) {
                    if constexpr (Tinted) s = pixel::scale(s, factors);
                    put4<Mode>(dr + std::size_t(at) * 4, s);
                } else {
                    for (int k = 0; k < 4; ++k) blendOne(at + k);
                }
            };
            int i = from;
            // Strokes and pieces are mostly transparent: sixteen empty
            // texels are stepped over at once, then four.
            for (; i + 16 <= to; i += 16) {
                const std::uint8_t* t = sr + std::size_t(i + dx) * 4;
                const pixel::Texels4 a = pixel::load4(t), b = pixel::load4(t + 16),
                                     c = pixel::load4(t + 32), e = pixel::load4(t + 48);
                if (pixel::isClear(a | b | c | e)) continue;
                group(i, a), group(i + 4, b), group(i + 8, c), group(i + 12, e);
            }
            for (; i + 4 <= to; i += 4) group(i, pixel::load4(sr + std::size_t(i + dx) * 4));
            for (; i < to; ++i) blendOne(i);
        };
        forVisible(x0, x1, hidden, j, [&](int from, int to) {
            if (Tinted && Mode == BlendMode::Normal && opaque && tint.uniform) {
                std::uint8_t* d = drow + std::size_t(from) * 4;
                fadeSpan(d, srow + std::size_t(from + ox) * 4, d, to - from, tint.a);
                return;
            }
            if (!Tinted && Mode == BlendMode::Normal && opaque) {
                // An opaque picture as it is (a scene drawn offscreen) replaces.
                pixel::copyTexels(drow + std::size_t(from) * 4, srow + std::size_t(from + ox) * 4,
                                  to - from);
                return;
            }
            if (Tinted || Mode != BlendMode::Normal || !runs) {
                blendSpan(from, to);
                return;
            }
            const Texture::Run run = (*runs)[std::size_t(j + oy)];
            const int copyFrom = std::clamp(run.begin - ox, from, to);
            const int copyTo = std::clamp(run.end - ox, copyFrom, to);
            pixel::copyTexels(drow + std::size_t(copyFrom) * 4,
                              srow + std::size_t(copyFrom + ox) * 4, copyTo - copyFrom);
            blendSpan(from, copyFrom);
            blendSpan(copyTo, to);
        });
    }
}

// A whole texel offset of a map whose rows draw anything is small; one whose
// rows all miss the picture may be anywhere, and is kept inside an int.
inline int wholeTexels(std::int64_t fixed) {
    constexpr std::int64_t kFar = std::int64_t{1} << 30;
    return int(std::clamp<std::int64_t>(fixed >> kFracBits, -kFar, kFar));
}

// The sample points of pixels whose four bilinear taps all lie inside the
// readable texels: minus half a texel, in [x0, x1 - 1) x [y0, y1 - 1).
inline SampleBounds interiorOf(const SourceTexels& src) {
    return {src.x0 * kOne + kHalf, (src.x1 - 1) * kOne + kHalf, src.y0 * kOne + kHalf,
            (src.y1 - 1) * kOne + kHalf};
}

// Translation by a fraction of a unit: every pixel blends the same 2 x 2
// texel weights, taps at (i + ox, j + oy) and their right and lower neighbours.
template <BlendMode Mode, bool Tinted>
PixelBox shiftedRows(Image& surface, const SourceTexels& src, const FixedMap& m,
                     const PixelBox& box, const SampleBounds& bounds, const pixel::Tint32& tint,
                     const HiddenRows& hidden) {
    PixelBox reached = PixelBox::none();
    const std::int64_t px0 = m.x0 - kHalf, py0 = m.y0 - kHalf;
    const std::uint32_t fx = std::uint32_t(px0 >> (kFracBits - 8)) & 255;
    const std::uint32_t fy = std::uint32_t(py0 >> (kFracBits - 8)) & 255;
    const int ox = wholeTexels(px0), oy = wholeTexels(py0);
    const pixel::Lanes wx = pixel::splat(fx), wy = pixel::splat(fy);
    const pixel::Lanes tintLanes = tint.lanes();
    for (int j = box.y0; j < box.y1; ++j) {
        int first, last;
        if (!rowSpan(m, j, box, bounds, first, last)) continue;
        reached.add(first, j, last);
        const int iy = j + oy;
        if (src.rows) {
            // Pixels whose taps all read clear texels are left as they are.
            const Texture::Run cols = occupiedColumns(src, iy, fy != 0);
            first = std::max(first, cols.begin - 1 - ox), last = std::min(last, cols.end - ox);
            if (first >= last) continue;
        }
        const std::uint8_t* r0 = src.rowOrNull(iy);
        // A shift along the rows alone (a scrolling background) gives the
        // lower taps no weight: they are not read.
        const std::uint8_t* r1 = fy ? src.rowOrNull(iy + 1) : nullptr;
        // Rows whose taps all lie in the picture go four pixels at a time.
        const bool whole = pixel::kVectorPixels && r0 && (r1 || !fy);
        std::uint8_t* d = surface.row(j);
        const auto blendAt = [&](int i, std::uint32_t a, std::uint32_t b, std::uint32_t c,
                                 std::uint32_t e) {
            if ((a | b | c | e) == 0) return;
            const std::uint64_t top = pixel::lerpLanes(pixel::spread(a), pixel::spread(b), fx);
            const std::uint64_t both =
                fy ? pixel::lerpLanes(top, pixel::lerpLanes(pixel::spread(c), pixel::spread(e), fx),
                                      fy)
                   : top;
            std::uint32_t s = pixel::gather(both);
            if (s == 0) return;
            if constexpr (Tinted) s = tint.apply(s);
            put<Mode>(d + std::size_t(i) * 4, s);
        };
        const auto edge = [&](int i) {
            const int ix = i + ox;
            blendAt(i, src.at(ix, iy), src.at(ix + 1, iy), src.at(ix, iy + 1),
                    src.at(ix + 1, iy + 1));
        };
        forVisible(first, last, hidden, j, [&](int from, int to) {
            // Columns whose taps are both inside the readable texels.
            const int inFirst = std::clamp(src.x0 - ox, from, to);
            const int inLast = std::clamp(src.x1 - 1 - ox, inFirst, to);
            for (int i = from; i < inFirst; ++i) edge(i);
            int i = inFirst;
            // Locals, as in copyRows, so the loop holds them in registers.
            const std::uint8_t* const t0 = r0;
            const std::uint8_t* const t1 = r1;
            std::uint8_t* const dr = d;
            const int dx = ox;
            const bool groups = whole, vertical = fy != 0;
            const pixel::Lanes kx = wx, ky = wy, factors = tintLanes;
            for (; groups && i + 4 <= inLast; i += 4) {
                const std::size_t at = std::size_t(i + dx) * 4;
                const pixel::Texels4 a = pixel::load4(t0 + at), b = pixel::load4(t0 + at + 4);
                pixel::Lanes first2 = pixel::lerp(pixel::low(a), pixel::low(b), kx);
                pixel::Lanes last2 = pixel::lerp(pixel::high(a), pixel::high(b), kx);
                if (vertical) {
                    const pixel::Texels4 c = pixel::load4(t1 + at), e = pixel::load4(t1 + at + 4);
                    if (pixel::isClear(a | b | c | e)) continue;
                    first2 = pixel::lerp(first2, pixel::lerp(pixel::low(c), pixel::low(e), kx), ky);
                    last2 = pixel::lerp(last2, pixel::lerp(pixel::high(c), pixel::high(e), kx), ky);
                } else if (pixel::isClear(a | b)) {
                    continue;
                }
                if constexpr (Tinted) {
                    first2 = pixel::mul255(first2, factors);
                    last2 = pixel::mul255(last2, factors);
                }
                put4<Mode>(dr + std::size_t(i) * 4, first2, last2);
            }
            for (; i < inLast; ++i) {
                const std::size_t at = std::size_t(i + ox) * 4;
                const std::uint32_t a = r0 ? pixel::load32(r0 + at) : 0;
                const std::uint32_t b = r0 ? pixel::load32(r0 + at + 4) : 0;
                const std::uint32_t c = r1 ? pixel::load32(r1 + at) : 0;
                const std::uint32_t e = r1 ? pixel::load32(r1 + at + 4) : 0;
                blendAt(i, a, b, c, e);
            }
            for (i = std::max(inLast, from); i < to; ++i) edge(i);
        });
    }
    return reached;
}

// Four texels weighed by `w` (which sum to 65536), rounded per channel. Two
// channels share a 64-bit word, 32 bits apart, so a tap costs two multiplies;
// no lane can carry into the next (255 * 65536 + 32768 < 2^32).
inline std::uint32_t bilinear(const std::uint32_t p[4], const std::uint32_t w[4]) {
    std::uint64_t rb = 0x0000800000008000ull, ga = 0x0000800000008000ull;
    for (int q = 0; q < 4; ++q) {
        const std::uint64_t t = p[q];
        rb += ((t & 0xFFu) | (t & 0xFF0000u) << 16) * w[q];
        ga += ((t >> 8 & 0xFFu) | (t & 0xFF000000u) << 8) * w[q];
    }
    return std::uint32_t(rb >> 16 & 0xFFu) | std::uint32_t(ga >> 16 & 0xFFu) << 8 |
           std::uint32_t(rb >> 48 & 0xFFu) << 16 | std::uint32_t(ga >> 48 & 0xFFu) << 24;
}

// The bilinear taps of up to four pixels: per pixel a texel and its right
// neighbour from the upper and the lower row, and the weights of the right
// and lower ones.
struct Taps4 {
    std::uint64_t top[4], bottom[4];
    pixel::Words4 fx, fy;
    bool clear() const {
        return (top[0] | top[1] | top[2] | top[3] | bottom[0] | bottom[1] | bottom[2] |
                bottom[3]) == 0;
    }
};

// put4 onto the first `count` pixels at d alone: the last pixels of a row,
// where the missing ones have clear taps and are not written back.
template <BlendMode Mode>
inline void putUpTo4(std::uint8_t* d, int count, pixel::Lanes first, pixel::Lanes last) {
    if (count == 4) {
        put4<Mode>(d, first, last);
        return;
    }
    std::uint8_t part[16];
    std::memcpy(part, d, std::size_t(count) * 4);
    put4<Mode>(part, first, last);
    std::memcpy(d, part, std::size_t(count) * 4);
}

// Filters, tints and blends the pixels of `taps` onto the `count` pixels at d.
template <BlendMode Mode, bool Tinted>
inline void blendTaps(std::uint8_t* d, int count, const Taps4& taps, pixel::Lanes tint) {
    pixel::Lanes p0, p1, p2, p3;
    pixel::taps(taps.top[0], taps.top[1], p0, p1);
    pixel::taps(taps.bottom[0], taps.bottom[1], p2, p3);
    pixel::Lanes first =
        pixel::bilinear(p0, p1, p2, p3, pixel::firstPair(taps.fx), pixel::firstPair(taps.fy));
    pixel::taps(taps.top[2], taps.top[3], p0, p1);
    pixel::taps(taps.bottom[2], taps.bottom[3], p2, p3);
    pixel::Lanes last =
        pixel::bilinear(p0, p1, p2, p3, pixel::secondPair(taps.fx), pixel::secondPair(taps.fy));
    if constexpr (Tinted) first = pixel::mul255(first, tint), last = pixel::mul255(last, tint);
    putUpTo4<Mode>(d, count, first, last);
}

// blendTaps for up to four pixels of a picture of white, whose taps are
// alphas: `pairs` holds each pixel's upper left and right alpha (one lane
// each, the right one in the upper byte), then its lower ones. The filter is
// pixel::bilinear's lane for lane, weighing one channel for all four of
// every tap, then spread to the channels of each pixel for its tint and blend.
template <BlendMode Mode, bool Tinted>
inline void blendWhiteTaps(std::uint8_t* d, int count, pixel::Lanes pairs, pixel::Words4 fx,
                           pixel::Words4 fy, pixel::Lanes tint) {
    using pixel::Lanes;
    const Lanes fxs = pixel::narrow(fx, fx);
    // Upper rows weigh 256 - fy, lower rows fy.
    const Lanes vertical = pixel::narrow(256 - fy, fy);
    const Lanes rows = (pairs & 255) * (256 - fxs) + (pairs >> 8) * fxs;
    const Lanes upperParts = (rows >> 8) * vertical, lowerParts = (rows & 255) * vertical;
    const Lanes upper =
        upperParts + __builtin_shufflevector(upperParts, upperParts, 4, 5, 6, 7, 4, 5, 6, 7);
    const Lanes lower =
        lowerParts + __builtin_shufflevector(lowerParts, lowerParts, 4, 5, 6, 7, 4, 5, 6, 7);
    const Lanes level = (upper + (lower >> 8) + 128) >> 8;
    Lanes first, last;
    pixel::spreadFour(level, first, last);
    if constexpr (Tinted) first = pixel::mul255(first, tint), last = pixel::mul255(last, tint);
    putUpTo4<Mode>(d, count, first, last);
}

// Any affine map: bilinear at each pixel's own sample point, four pixels at
// a time. Taps outside the readable texels read as transparent; groups
// whose taps all lie inside read them without checks.
template <BlendMode Mode, bool Tinted>
PixelBox sampleRows(Image& surface, const SourceTexels& src, const FixedMap& m, const PixelBox& box,
                    const SampleBounds& bounds, const pixel::Tint32& tint) {
    PixelBox reached = PixelBox::none();
    const std::size_t stride = std::size_t(src.image->width) * 4;
    const std::uint8_t* texels = src.image->pixels.data();
    // Sample points of a picture under 65536 texels a side fit 32 bits, and
    // offsets into one under 2^31 bytes too: those are computed four at a time.
    const bool smallPicture = src.image->width < 65536 && src.image->height < 65536 &&
                              src.image->pixels.size() < (std::size_t{1} << 31);
    const auto stride32 = std::uint32_t(stride);
    // A picture of white read whole is filtered from its framed alphas, whose
    // clear frame stands for the taps beyond its edges; their offsets fit 32
    // bits where its texels' do.
    const bool framed = smallPicture && src.whiteAlphas && src.x0 == 0 && src.y0 == 0 &&
                        src.x1 == src.image->width && src.y1 == src.image->height;
    const auto framedWidth = std::uint32_t(src.image->width) + 2;
    const pixel::Lanes tintLanes = tint.lanes();
    // Four pixels' offsets from the first one's sample point, wrapping.
    const auto steps = [](std::int64_t d) {
        const auto w = std::uint32_t(std::uint64_t(d));
        return pixel::Words4{0, w, 2 * w, 3 * w};
    };
    const pixel::Words4 stepX = steps(m.xi), stepY = steps(m.yi);
    const bool level = m.yi == 0;
    const SampleBounds inner = interiorOf(src);
    // Where the columns' sample x does not move from row to row (no turn),
    // the spans' limits along x are solved once for all rows.
    const bool upright = m.xj == 0;
    int spanX0 = 0, spanX1 = 0, innerX0 = 0, innerX1 = 0;
    if (upright) {
        axisSpan(m.x0, 0, 0, m.xi, bounds.loX, bounds.hiX, box.x0, box.x1, spanX0, spanX1);
        axisSpan(m.x0, 0, 0, m.xi, inner.loX, inner.hiX, box.x0, box.x1, innerX0, innerX1);
    }
    // As rowSpan for row j, within [x0, x1).
    const auto span = [&](int j, const SampleBounds& b, int x0, int x1, int cachedX0, int cachedX1,
                          int& first, int& last) {
        if (!upright) return rowSpan(m, j, {x0, j, x1, j + 1}, b, first, last);
        int ay, by;
        axisSpan(m.y0, m.yj, j, m.yi, b.loY, b.hiY, x0, x1, ay, by);
        first = std::max(std::clamp(cachedX0, x0, x1), ay);
        last = std::min(std::clamp(cachedX1, x0, x1), by);
        return first < last;
    };
    for (int j = box.y0; j < box.y1; ++j) {
        int first, last;
        if (!span(j, bounds, box.x0, box.x1, spanX0, spanX1, first, last)) continue;
        reached.add(first, j, last);
        if (src.rows && m.yi == 0) {
            // The row reads two texel rows; pixels whose taps all fall on
            // their clear ends are left as they are.
            const std::int64_t iy = (samplePoint(m.y0, m.yi, m.yj, first, j) - kHalf) >> kFracBits;
            const Texture::Run cols = occupiedColumns(src, iy, true);
            if (cols.begin >= cols.end) continue;
            int a, b;
            axisSpan(m.x0 - kHalf, m.xj, j, m.xi, (cols.begin - 1) * kOne, cols.end * kOne, first,
                     last, a, b);
            if (a >= b) continue;
            first = a, last = b;
        }
        std::int64_t px = samplePoint(m.x0, m.xi, m.xj, first, j) - kHalf;
        std::int64_t py = samplePoint(m.y0, m.yi, m.yj, first, j) - kHalf;
        std::uint8_t* d = surface.row(j) + std::size_t(first) * 4;
        if constexpr (!pixel::kVectorPixels) {
            for (int i = first; i < last; ++i, px += m.xi, py += m.yi, d += 4) {
                const int ix = static_cast<int>(px >> kFracBits);
                const int iy = static_cast<int>(py >> kFracBits);
                const std::uint32_t fx = std::uint32_t(px >> (kFracBits - 8)) & 255;
                const std::uint32_t fy = std::uint32_t(py >> (kFracBits - 8)) & 255;
                const std::uint32_t p[4] = {src.at(ix, iy), src.at(ix + 1, iy), src.at(ix, iy + 1),
                                            src.at(ix + 1, iy + 1)};
                if ((p[0] | p[1] | p[2] | p[3]) == 0) continue;
                const std::uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy),
                                            (256 - fx) * fy, fx * fy};
                std::uint32_t s = bilinear(p, w);
                if (s == 0) continue;
                if constexpr (Tinted) s = tint.apply(s);
                put<Mode>(d, s);
            }
            continue;
        }
        if (framed) {
            const auto pair = [&](std::uint32_t offset) {
                std::uint16_t v;
                std::memcpy(&v, src.whiteAlphas + offset, 2);
                return v;
            };
            for (int i = first; i < last; i += 4, d += 16) {
                const int count = std::min(4, last - i);
                const pixel::Words4 sx = std::uint32_t(px) + stepX, sy = std::uint32_t(py) + stepY;
                px += 4 * m.xi, py += 4 * m.yi;
                // A sample point lies at most half a texel before the picture,
                // so its upper left tap is at most one before: the frame's.
                constexpr auto kFrame = std::uint32_t(kOne);
                const pixel::Words4 at =
                    ((sy + kFrame) >> kFracBits) * framedWidth + ((sx + kFrame) >> kFracBits);
                pixel::Lanes pairs{};
                if (count == 4) {
                    pairs = pixel::Lanes{pair(at[0]),
                                         pair(at[1]),
                                         pair(at[2]),
                                         pair(at[3]),
                                         pair(at[0] + framedWidth),
                                         pair(at[1] + framedWidth),
                                         pair(at[2] + framedWidth),
                                         pair(at[3] + framedWidth)};
                } else {
                    for (int k = 0; k < count; ++k) {
                        pairs[k] = pair(at[k]), pairs[k + 4] = pair(at[k] + framedWidth);
                    }
                }
                if (pixel::isClear(pixel::Texels4(pairs))) continue;
                blendWhiteTaps<Mode, Tinted>(d, count, pairs, sx >> (kFracBits - 8) & 255,
                                             sy >> (kFracBits - 8) & 255, tintLanes);
            }
            continue;
        }
        int inFirst, inLast;
        if (!span(j, inner, first, last, innerX0, innerX1, inFirst, inLast)) {
            inFirst = inLast = first;
        }
        for (int i = first; i < last;) {
            Taps4 taps;
            // The four sample points wrap in 32 bits: their weights need only
            // the low 16.
            const pixel::Words4 sx = std::uint32_t(px) + stepX, sy = std::uint32_t(py) + stepY;
            taps.fx = sx >> (kFracBits - 8) & 255;
            taps.fy = sy >> (kFracBits - 8) & 255;
            if (i >= inFirst && i + 4 <= inLast) {
                if (smallPicture) {
                    // Along a row that keeps to one texel row, the row's offset
                    // is the same for all four.
                    const pixel::Words4 rowsAt =
                        level ? pixel::Words4{} + (std::uint32_t(py) >> kFracBits) * stride32
                              : (sy >> kFracBits) * stride32;
                    const pixel::Words4 at = rowsAt + (sx >> kFracBits) * 4;
                    for (int k = 0; k < 4; ++k) {
                        taps.top[k] = pixel::load64(texels + at[k]);
                        taps.bottom[k] = pixel::load64(texels + at[k] + stride);
                    }
                    px += 4 * m.xi, py += 4 * m.yi;
                } else {
                    const auto inside = [&](int k) {
                        const std::uint8_t* t = texels + std::size_t(py >> kFracBits) * stride +
                                                std::size_t(px >> kFracBits) * 4;
                        taps.top[k] = pixel::load64(t), taps.bottom[k] = pixel::load64(t + stride);
                        px += m.xi, py += m.yi;
                    };
                    inside(0), inside(1), inside(2), inside(3);
                }
                if (!taps.clear()) blendTaps<Mode, Tinted>(d, 4, taps, tintLanes);
                i += 4, d += 16;
                continue;
            }
            // Pixels before the interior go on their own, so that the
            // groups after them start where it does.
            const int count = std::min(4, (i < inFirst ? inFirst : last) - i);
            for (int k = 0; k < 4; ++k) {
                taps.top[k] = taps.bottom[k] = 0;
                if (k >= count) continue;
                const int ix = static_cast<int>(px >> kFracBits);
                const int iy = static_cast<int>(py >> kFracBits);
                taps.top[k] = src.at(ix, iy) | std::uint64_t{src.at(ix + 1, iy)} << 32;
                taps.bottom[k] = src.at(ix, iy + 1) | std::uint64_t{src.at(ix + 1, iy + 1)} << 32;
                px += m.xi, py += m.yi;
            }
            if (!taps.clear()) blendTaps<Mode, Tinted>(d, count, taps, tintLanes);
            i += count, d += std::size_t(count) * 4;
        }
    }
    return reached;
}

template <BlendMode Mode>
PixelBox fillRows(Image& surface, const FixedMap& m, const PixelBox& box,
                  const SampleBounds& bounds, std::uint32_t colour, const HiddenRows& hidden) {
    PixelBox reached = PixelBox::none();
    const std::uint32_t keep = 255 - pixel::alphaOf(colour);
    const pixel::Lanes keepLanes = pixel::splat(keep);
    const pixel::Texels4 colour4 = pixel::Texels4(pixel::Words4{} + colour);
    for (int j = box.y0; j < box.y1; ++j) {
        int first, last;
        if (!rowSpan(m, j, box, bounds, first, last)) continue;
        reached.add(first, j, last);
        std::uint8_t* row = surface.row(j);
        forVisible(first, last, hidden, j, [&](int from, int to) {
            std::uint8_t* d = row + std::size_t(from) * 4;
            if (Mode == BlendMode::Normal && keep == 0) {
                for (int i = from; i < to; ++i, d += 4) pixel::store32(d, colour);
                return;
            }
            int i = from;
            // Dimming layers and shadows cover the screen: four pixels at a time.
            for (; pixel::kVectorPixels && i + 4 <= to; i += 4, d += 16) {
                if constexpr (Mode == BlendMode::Normal) {
                    // Source-over of a colour, whose alpha is the same for all.
                    pixel::store4(d, colour4 + pixel::scale(pixel::load4(d), keepLanes));
                } else {
                    pixel::store4(d, pixel::add(colour4, pixel::load4(d)));
                }
            }
            for (; i < to; ++i, d += 4) {
                if constexpr (Mode == BlendMode::Normal) {
                    pixel::store32(d, colour + pixel::scale32(pixel::load32(d), keep));
                } else {
                    put<Mode>(d, colour);
                }
            }
        });
    }
    return reached;
}

// How a prepared stamp's tint is applied.
enum class TintKind {
    None,     // white at full opacity
    Shade,    // black: only the alpha channel matters
    General,  // any other colour
};

// Darkens `count` pixels by a black stamp. `top` and `bottom` are the two
// alpha rows the pixels fall between, already blended horizontally (16-bit,
// 256 times the alpha); `wTop` and `wBottom` weigh them with the opacity
// folded in (together about 256 * opacity / 255).
template <BlendMode Mode>
void shadeRow(std::uint8_t* d, const std::uint16_t* top, const std::uint16_t* bottom, int count,
              std::uint32_t wTop, std::uint32_t wBottom) {
    for (int i = 0; i < count; ++i, d += 4) {
        const std::uint32_t shade = (top[i] * wTop + bottom[i] * wBottom + 32768) >> 16;
        if constexpr (Mode == BlendMode::Normal) {
            // x * (256 - shade) / 256: one multiply per channel pair, exact at both ends.
            const std::uint32_t texel = pixel::load32(d), keep = 256 - shade;
            const std::uint32_t rb = (((texel & 0x00FF00FFu) * keep) >> 8) & 0x00FF00FFu;
            const std::uint32_t ga = (((texel >> 8) & 0x00FF00FFu) * keep) & 0xFF00FF00u;
            pixel::store32(d, (rb | ga) + (shade << 24));
        } else {
            pixel::store32(d, pixel::add32(shade << 24, pixel::load32(d)));
        }
    }
}

// Places a prepared stamp whose bottom-left corner sits at canvas point
// (x, y), shifting it by the fraction of a unit with one bilinear step.
// `box` is the clip; returns the pixels reached.
template <BlendMode Mode, TintKind Kind>
PixelBox placeStamp(Image& surface, const PreparedStamp& stamp, double x, double y,
                    const PixelBox& box, const pixel::Tint32& tint) {
    const Image& m = stamp.image;
    // Sample point of pixel (i, j) in texels: (i * 256 + p0, j * 256 + q0) / 256.
    const std::int64_t p0 = std::llround(-x * 256);
    const std::int64_t q0 = std::llround((y + m.height - surface.height) * 256);
    const std::uint32_t fx = std::uint32_t(p0) & 255, fy = std::uint32_t(q0) & 255;
    const int ox = int(p0 >> 8), oy = int(q0 >> 8);
    PixelBox reached = PixelBox::none();
    // Rows whose two taps lie inside the picture.
    const int j0 = std::max(box.y0, -oy), j1 = std::min(box.y1, m.height - 1 - oy);
    // A black stamp reads alpha only: each row is blended horizontally once,
    // then serves the two surface rows around it.
    static std::vector<std::uint16_t> blended;
    const std::uint32_t wTop = ((256 - fy) * tint.a + 127) / 255,
                        wBottom = (fy * tint.a + 127) / 255;
    if constexpr (Kind == TintKind::Shade) {
        if (j0 >= j1) return reached;
        blended.resize(std::size_t(m.width) * m.height);
        for (int r = j0 + oy; r <= j1 + oy; ++r) {
            const std::uint8_t* a = stamp.alpha.data() + std::size_t(r) * m.width;
            std::uint16_t* h = blended.data() + std::size_t(r) * m.width;
            for (int c = 0; c + 1 < m.width; ++c) {
                h[c] = std::uint16_t(a[c] * (256 - fx) + a[c + 1] * fx);
            }
        }
    }
    for (int j = j0; j < j1; ++j) {
        const int iy = j + oy;
        const PreparedStamp::Span a = stamp.spans[std::size_t(iy)];
        const PreparedStamp::Span b = stamp.spans[std::size_t(iy + 1)];
        const bool aEmpty = a.begin >= a.end, bEmpty = b.begin >= b.end;
        if (aEmpty && bEmpty) continue;
        const int begin = aEmpty ? b.begin : bEmpty ? a.begin : std::min(a.begin, b.begin);
        const int end = aEmpty ? b.end : bEmpty ? a.end : std::max(a.end, b.end);
        // Pixel i reads columns ix and ix + 1; the border keeps both inside.
        const int first = std::max({box.x0, begin - 1 - ox, -ox});
        const int last = std::min({box.x1, end - ox, m.width - 1 - ox});
        if (first >= last) continue;
        reached.add(first, j, last);
        const std::uint8_t* r0 = m.row(iy);
        const std::uint8_t* r1 = m.row(iy + 1);
        std::uint8_t* d = surface.row(j);
        if constexpr (Kind == TintKind::Shade) {
            const std::uint16_t* h = blended.data() + std::size_t(iy) * m.width + first + ox;
            shadeRow<Mode>(d + std::size_t(first) * 4, h, h + m.width, last - first, wTop, wBottom);
            continue;
        }
        for (int i = first; i < last; ++i) {
            const std::size_t at = std::size_t(i + ox) * 4;
            std::uint8_t* out = d + std::size_t(i) * 4;
            const std::uint32_t t00 = pixel::load32(r0 + at), t10 = pixel::load32(r0 + at + 4);
            const std::uint32_t t01 = pixel::load32(r1 + at), t11 = pixel::load32(r1 + at + 4);
            if ((t00 | t10 | t01 | t11) == 0) continue;
            const std::uint64_t top = pixel::lerpLanes(pixel::spread(t00), pixel::spread(t10), fx);
            const std::uint64_t bottom =
                pixel::lerpLanes(pixel::spread(t01), pixel::spread(t11), fx);
            std::uint32_t s = pixel::gather(pixel::lerpLanes(top, bottom, fy));
            if constexpr (Kind == TintKind::General) s = tint.apply(s);
            if (s == 0) continue;
            put<Mode>(out, s);
        }
    }
    return reached;
}

}  // namespace engine::canvas_detail
