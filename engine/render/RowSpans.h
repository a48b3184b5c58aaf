#pragma once
// Which pixels of a surface row a quad covers: a fixed-point map takes each
// pixel centre into the sampled space, and a row's span holds the pixels
// whose sample points fall inside the sampled rectangle. Internal to Canvas.
#include <algorithm>
#include <cstdint>

namespace engine::canvas_detail {

constexpr int kFracBits = 16;
constexpr std::int64_t kOne = std::int64_t{1} << kFracBits;
constexpr std::int64_t kHalf = kOne / 2;

// A half-open box of surface pixels.
struct PixelBox {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
    PixelBox intersect(const PixelBox& o) const {
        return {std::max(x0, o.x0), std::max(y0, o.y0), std::min(x1, o.x1), std::min(y1, o.y1)};
    }
    // Grows to hold row y's columns [first, last).
    void add(int first, int y, int last) {
        x0 = std::min(x0, first), x1 = std::max(x1, last);
        y0 = std::min(y0, y), y1 = std::max(y1, y + 1);
    }
    static PixelBox none() { return {INT32_MAX, INT32_MAX, INT32_MIN, INT32_MIN}; }
};

// Fixed-point map from a surface pixel's centre to the sampled space:
// s(i, j) = s0 + i * si + j * sj. Offsets and coefficients stay within 2^56
// (2^40 units), so a pixel's own sample point always fits 64 bits, though a
// row's or column's term on its own may not.
struct FixedMap {
    std::int64_t x0, xi, xj, y0, yi, yj;
};

// s0 + i * di + j * dj for a pixel whose sample point is known to fit 64
// bits: the terms wrap harmlessly in unsigned arithmetic.
inline std::int64_t samplePoint(std::int64_t s0, std::int64_t di, std::int64_t dj, int i, int j) {
    return std::int64_t(std::uint64_t(s0) + std::uint64_t(di) * std::uint64_t(std::int64_t{i}) +
                        std::uint64_t(dj) * std::uint64_t(std::int64_t{j}));
}

// Spans of rows far outside the sampled space are solved in 128 bits.
__extension__ using Wide = __int128;

template <class Int>
inline Int floorDiv(Int a, std::int64_t b) {  // b > 0
    const Int q = a / b;
    return (a % b != 0 && a < 0) ? q - 1 : q;
}

// The integers i with lo <= s + i * d < hi, as [first, last). Int is 64 bits
// when |s| < 2^62, so no sum below leaves it (lo, hi and d are within 2^56).
template <class Int>
inline void solveSpan(Int s, std::int64_t d, std::int64_t lo, std::int64_t hi, Int& first,
                      Int& last) {
    if (d == 0) {
        const bool inside = s >= lo && s < hi;
        first = inside ? INT32_MIN : 0;
        last = inside ? INT32_MAX : 0;
    } else if (d > 0) {
        first = floorDiv<Int>(lo - s + d - 1, d);
        last = floorDiv<Int>(hi - s + d - 1, d);
    } else {
        const std::int64_t e = -d;
        first = floorDiv<Int>(s - hi, e) + 1;
        last = floorDiv<Int>(s - lo, e) + 1;
    }
}

// The columns [first, last) of a row at s + i * d that lie in [lo, hi),
// within [x0, x1); the row's start s = s0 + j * dj.
inline void axisSpan(std::int64_t s0, std::int64_t dj, int j, std::int64_t d, std::int64_t lo,
                     std::int64_t hi, int x0, int x1, int& first, int& last) {
    constexpr std::int64_t kNear = std::int64_t{1} << 62;
    std::int64_t s;
    if (!__builtin_mul_overflow(dj, std::int64_t{j}, &s) && !__builtin_add_overflow(s, s0, &s) &&
        s > -kNear && s < kNear) {
        std::int64_t a, b;
        solveSpan<std::int64_t>(s, d, lo, hi, a, b);
        first = int(std::clamp<std::int64_t>(a, x0, x1));
        last = int(std::clamp<std::int64_t>(b, x0, x1));
        return;
    }
    Wide a, b;
    solveSpan<Wide>(Wide{s0} + Wide{dj} * j, d, lo, hi, a, b);
    first = int(std::clamp<Wide>(a, x0, x1));
    last = int(std::clamp<Wide>(b, x0, x1));
}

// The columns [first, last) of row j whose centres map inside [lo, hi)^2.
struct SampleBounds {
    std::int64_t loX, hiX, loY, hiY;
};
inline bool rowSpan(const FixedMap& m, int j, const PixelBox& box, const SampleBounds& b,
                    int& first, int& last) {
    int ax, bx, ay, by;
    axisSpan(m.x0, m.xj, j, m.xi, b.loX, b.hiX, box.x0, box.x1, ax, bx);
    axisSpan(m.y0, m.yj, j, m.yi, b.loY, b.hiY, box.x0, box.x1, ay, by);
    first = std::max(ax, ay);
    last = std::min(bx, by);
    return first < last;
}

}  // namespace engine::canvas_detail
