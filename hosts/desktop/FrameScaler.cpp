#include "hosts/desktop/FrameScaler.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>
#if defined(__x86_64__) || defined(__i386__)
#include <tmmintrin.h>
#define BIMO_SSSE3_SCALER 1
#endif

namespace hosts::desktop {
namespace {

constexpr int kOne = 128;  // the weight of the second sample when it alone counts
// Window pixels below which one core scales them all, and the most cores used.
constexpr long kPixelsPerBand = 512 * 1024;
constexpr int kMostBands = 4;

// The cores this process may run on (a process pinned to one gets one).
int cores() {
#if defined(__linux__)
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
#endif
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// a + (b - a) * weight / 128, rounded; = (a * (128 - weight) + b * weight +
// 64) / 128, rounded down, which the vector forms compute.
int mix(int a, int b, int weight) { return a + (((b - a) * weight + 64) >> 7); }

#if defined(BIMO_SSSE3_SCALER)
// Nearly every x86 processor of the last fifteen years has SSSE3; the rest
// take the plain loops.
const bool kSsse3 = __builtin_cpu_supports("ssse3");

// Byte pairs (a, b) with their weights (128 - w, w) as multiplyAdd takes
// them: the weights unsigned, the texels moved by -128 into signed bytes,
// so a * (128 - w) + b * w - 128 * 128 fits a sixteen-bit lane; adding
// 128 * 128 + 64 back and dropping seven bits gives mix() exactly.
__attribute__((target("ssse3"))) __m128i mixPairs(__m128i weights, __m128i pairs) {
    const __m128i sum = _mm_maddubs_epi16(weights, _mm_xor_si128(pairs, _mm_set1_epi8(-128)));
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128 * 128 + 64)), 7);
}

// Two window pixels across a frame row: each one's two frame texels side by
// side (R G B A R G B A) at `first` and `second`, put channel by channel
// next to each other in the window's order.
template <bool BlueFirst>
__attribute__((target("ssse3"))) __m128i mixTwo(const std::uint8_t* first,
                                                const std::uint8_t* second,
                                                const std::uint8_t* weights) {
    const __m128i order = BlueFirst
                              ? _mm_setr_epi8(2, 6, 1, 5, 0, 4, 3, 7, 10, 14, 9, 13, 8, 12, 11, 15)
                              : _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
    const __m128i texels =
        _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(first)),
                           _mm_loadl_epi64(reinterpret_cast<const __m128i*>(second)));
    return mixPairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights)),
                    _mm_shuffle_epi8(texels, order));
}

template <bool BlueFirst>
__attribute__((target("ssse3"))) int mixAcrossSsse3(const std::uint8_t* row, const int* firsts,
                                                    const std::uint8_t* weights, int count,
                                                    std::uint8_t* out) {
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        const __m128i left =
            mixTwo<BlueFirst>(row + 4 * firsts[i], row + 4 * firsts[i + 1], weights + 8 * i);
        const __m128i right = mixTwo<BlueFirst>(row + 4 * firsts[i + 2], row + 4 * firsts[i + 3],
                                                weights + 8 * i + 16);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_packus_epi16(left, right));
    }
    return i;
}

__attribute__((target("ssse3"))) int mixDownSsse3(const std::uint8_t* upper,
                                                  const std::uint8_t* lower, int weight, int bytes,
                                                  std::uint8_t* out) {
    const __m128i weights =
        _mm_set1_epi16(static_cast<std::int16_t>(weight << 8 | (kOne - weight)));
    int i = 0;
    for (; i + 16 <= bytes; i += 16) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        const __m128i low = mixPairs(weights, _mm_unpacklo_epi8(a, b));
        const __m128i high = mixPairs(weights, _mm_unpackhi_epi8(a, b));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), _mm_packus_epi16(low, high));
    }
    return i;
}
#endif

// `weights` holds each column's (128 - w, w) once per channel.
template <bool BlueFirst>
void mixAcross(const std::uint8_t* row, const int* firsts, const std::uint8_t* weights, int count,
               std::uint8_t* out) {
    int i = 0;
#if defined(BIMO_SSSE3_SCALER)
    if (kSsse3) i = mixAcrossSsse3<BlueFirst>(row, firsts, weights, count, out);
#endif
    constexpr int kOrder[4] = {BlueFirst ? 2 : 0, 1, BlueFirst ? 0 : 2, 3};
    for (; i < count; ++i) {
        const std::uint8_t* near = row + 4 * firsts[i];
        for (int c = 0; c < 4; ++c) {
            out[4 * i + c] = static_cast<std::uint8_t>(
                mix(near[kOrder[c]], near[4 + kOrder[c]], weights[8 * i + 1]));
        }
    }
}

// `out` = `upper` mixed towards `lower` by weight / 128, byte by byte.
void mixDown(const std::uint8_t* upper, const std::uint8_t* lower, int weight, int bytes,
             std::uint8_t* out) {
    int i = 0;
#if defined(BIMO_SSSE3_SCALER)
    if (kSsse3) i = mixDownSsse3(upper, lower, weight, bytes, out);
#endif
    for (; i < bytes; ++i) out[i] = static_cast<std::uint8_t>(mix(upper[i], lower[i], weight));
}

PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

std::vector<FrameScaler::Tap> FrameScaler::taps(int frameLength, int toStart, int toLength,
                                                int clipStart, int clipLength) {
    std::vector<Tap> out(static_cast<std::size_t>(std::max(0, clipLength)));
    const double step = static_cast<double>(frameLength) / toLength;
    for (int i = 0; i < clipLength; ++i) {
        // The frame point under the window pixel's centre.
        const double centre = (clipStart + i + 0.5 - toStart) * step - 0.5;
        int first = static_cast<int>(std::floor(centre));
        double fraction = centre - first;
        if (first < 0) first = 0, fraction = 0;
        if (first > frameLength - 2) first = frameLength - 2, fraction = 1;
        out[i] = {first, static_cast<std::int16_t>(std::lround(fraction * kOne))};
    }
    return out;
}

void FrameScaler::reach(const std::vector<Tap>& taps, int from, int to, int& begin, int& end) {
    begin =
        static_cast<int>(std::partition_point(taps.begin(), taps.end(),
                                              [from](const Tap& t) { return t.first + 1 < from; }) -
                         taps.begin());
    end = static_cast<int>(std::partition_point(taps.begin(), taps.end(),
                                                [to](const Tap& t) { return t.first < to; }) -
                           taps.begin());
}

void FrameScaler::place(int width, int height, PixelRect to, PixelRect clip) {
    width_ = width;
    height_ = height;
    clip_ = intersect(clip, to);
    if (width < 2 || height < 2 || to.empty()) clip_ = {};
    columns_ = taps(width, to.x, to.width, clip_.x, clip_.width);
    rows_ = taps(height, to.y, to.height, clip_.y, clip_.height);
    firsts_.clear();
    weights_.clear();
    for (const Tap& tap : columns_) {
        firsts_.push_back(tap.first);
        for (int c = 0; c < 4; ++c) {
            weights_.push_back(static_cast<std::uint8_t>(kOne - tap.weight));
            weights_.push_back(static_cast<std::uint8_t>(tap.weight));
        }
    }
}

void FrameScaler::mixRow(const engine::Image& frame, int row, int columnBegin, int columnEnd,
                         bool blueFirst, std::uint8_t* out) const {
    const int* firsts = firsts_.data() + columnBegin;
    const std::uint8_t* weights = weights_.data() + 8 * static_cast<std::size_t>(columnBegin);
    const int count = columnEnd - columnBegin;
    if (blueFirst) {
        mixAcross<true>(frame.row(row), firsts, weights, count, out);
    } else {
        mixAcross<false>(frame.row(row), firsts, weights, count, out);
    }
}

void FrameScaler::scaleRows(const engine::Image& frame, int columnBegin, int columnEnd,
                            int rowBegin, int rowEnd, const SurfacePixels& surface) const {
    const std::size_t bytes = static_cast<std::size_t>(columnEnd - columnBegin) * 4;
    // Frame rows already mixed across, for the window rows between them.
    std::vector<std::uint8_t> upper(bytes), lower(bytes);
    int upperRow = -1, lowerRow = -1;
    for (int r = rowBegin; r < rowEnd; ++r) {
        const Tap& tap = rows_[static_cast<std::size_t>(r)];
        if (upperRow != tap.first) {
            if (lowerRow == tap.first) {
                std::swap(upper, lower);
                std::swap(upperRow, lowerRow);
            } else {
                mixRow(frame, tap.first, columnBegin, columnEnd, surface.blueFirst, upper.data());
                upperRow = tap.first;
            }
        }
        if (tap.weight > 0 && lowerRow != tap.first + 1) {
            mixRow(frame, tap.first + 1, columnBegin, columnEnd, surface.blueFirst, lower.data());
            lowerRow = tap.first + 1;
        }
        std::uint8_t* out = surface.pixels + static_cast<std::size_t>(clip_.y + r) * surface.pitch +
                            static_cast<std::size_t>(clip_.x + columnBegin) * 4;
        if (tap.weight == 0) {
            std::memcpy(out, upper.data(), bytes);
        } else if (tap.weight == kOne) {
            std::memcpy(out, lower.data(), bytes);
        } else {
            mixDown(upper.data(), lower.data(), tap.weight, static_cast<int>(bytes), out);
        }
    }
}

PixelRect FrameScaler::scale(const engine::Image& frame, engine::Canvas::Box changed,
                             const PixelRect& within, const SurfacePixels& surface) {
    if (frame.width != width_ || frame.height != height_ || clip_.empty()) return {};
    const PixelRect area =
        intersect(intersect(within, clip_), {0, 0, surface.width, surface.height});
    int columnBegin = 0, columnEnd = 0, rowBegin = 0, rowEnd = 0;
    reach(columns_, changed.x0, changed.x1, columnBegin, columnEnd);
    reach(rows_, changed.y0, changed.y1, rowBegin, rowEnd);
    columnBegin = std::max(columnBegin, area.x - clip_.x);
    columnEnd = std::min(columnEnd, area.x + area.width - clip_.x);
    rowBegin = std::max(rowBegin, area.y - clip_.y);
    rowEnd = std::min(rowEnd, area.y + area.height - clip_.y);
    if (columnBegin >= columnEnd || rowBegin >= rowEnd) return {};

    // A whole window's worth (a fade, a new screen) is shared between cores
    // in bands of rows; a fish's box is not worth starting a thread for.
    const int count = columnEnd - columnBegin;
    const long pixels = static_cast<long>(count) * (rowEnd - rowBegin);
    const int bands = pixels < kPixelsPerBand ? 1 : std::min<int>(kMostBands, cores());
    std::vector<std::thread> helpers;
    for (int band = 1; band < bands; ++band) {
        helpers.emplace_back([&, band] {
            scaleRows(frame, columnBegin, columnEnd, rowBegin + (rowEnd - rowBegin) * band / bands,
                      rowBegin + (rowEnd - rowBegin) * (band + 1) / bands, surface);
        });
    }
    scaleRows(frame, columnBegin, columnEnd, rowBegin, rowBegin + (rowEnd - rowBegin) / bands,
              surface);
    for (std::thread& helper : helpers) helper.join();
    return {clip_.x + columnBegin, clip_.y + rowBegin, count, rowEnd - rowBegin};
}

}  // namespace hosts::desktop
