/*
 * Mixes pairs of samples by seven-bit weights, across a frame row and down between two rows, in
 * plain code and in SSSE3 and AVX2 forms that give the same bytes. mixAcross() and mixDown() pass
 * a run from the widest form to the narrowest: a vector form handles whole steps and returns where
 * it stopped, and the plain loop finishes the rest. The caller must choose vectors for which
 * runs() is true, as fastestScalerVectors() does. After streamed rows it must call
 * finishStreaming() on the same thread.
 */
#include "hosts/desktop/ScalerKernels.h"

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
// Without this macro only the plain loops are built, and runs() is false for the vector kinds.
#define BIMO_X86_SCALER 1
#endif

namespace hosts::desktop {
namespace {

constexpr int kOne = 128;  // the weight of the second sample when it alone counts

// a + (b - a) * weight / 128, rounded; = (a * (128 - weight) + b * weight +
// 64) / 128, rounded down, which the vector forms compute.
int mix(int a, int b, int weight) { return a + (((b - a) * weight + 64) >> 7); }

// Starts at pixel `from`, where the vector forms stopped, but indexes all arrays from the start of
// the run.
template <bool BlueFirst>
void mixAcrossPlain(const std::uint8_t* row, const int* firsts, const std::uint8_t* weights,
                    int from, int count, std::uint8_t* out) {
    // Source channel for each output byte: with BlueFirst, byte 0 comes from channel 2 and byte 2
    // from channel 0; green and the fourth byte stay.
    constexpr int kOrder[4] = {BlueFirst ? 2 : 0, 1, BlueFirst ? 0 : 2, 3};
    for (int i = from; i < count; ++i) {
        const std::uint8_t* near = row + 4 * firsts[i];
        for (int c = 0; c < 4; ++c) {
            // The four weight pairs of a pixel are equal, so the second byte of the first pair
            // serves all channels. Samples 100 and 200 with weight 32 give 100 + (3264 >> 7) =
            // 125.
            out[4 * i + c] = static_cast<std::uint8_t>(
                mix(near[kOrder[c]], near[4 + kOrder[c]], weights[8 * i + 1]));
        }
    }
}

// Works on bytes without regard to channels, since mixAcross() has already put them in the
// window's order. Weight 0 returns the upper byte exactly, 128 the lower.
void mixDownPlain(const std::uint8_t* upper, const std::uint8_t* lower, int weight, int from,
                  int bytes, std::uint8_t* out) {
    for (int i = from; i < bytes; ++i) {
        out[i] = static_cast<std::uint8_t>(mix(upper[i], lower[i], weight));
    }
}

#if defined(BIMO_X86_SCALER)
// Byte pairs (a, b) with their weights (128 - w, w) as multiplyAdd takes
// them: the weights unsigned, the texels moved by -128 into signed bytes,
// so a * (128 - w) + b * w - 128 * 128 fits a sixteen-bit lane; adding
// 128 * 128 + 64 back and dropping seven bits gives mix() exactly.
__attribute__((target("ssse3"), always_inline)) inline __m128i mixPairs(__m128i weights,
                                                                        __m128i pairs) {
    // The weights take the unsigned operand because 128 does not fit a signed byte. For 100 and
    // 200 with weight 32 the texels become -28 and 72, and the sum is 96 * -28 + 32 * 72 = -384.
    const __m128i sum = _mm_maddubs_epi16(weights, _mm_xor_si128(pairs, _mm_set1_epi8(-128)));
    // Adding 16448 gives 16064, and dropping seven bits gives 125, as mix() does. The total stays
    // within 64..32704, so it neither overflows the lane nor turns negative before the logical
    // shift.
    return _mm_srli_epi16(_mm_add_epi16(sum, _mm_set1_epi16(128 * 128 + 64)), 7);
}

// The same sum over sixteen lanes; all its steps stay within a lane, so the two halves do not
// affect each other.
__attribute__((target("avx2"), always_inline)) inline __m256i mixPairs(__m256i weights,
                                                                       __m256i pairs) {
    const __m256i sum =
        _mm256_maddubs_epi16(weights, _mm256_xor_si256(pairs, _mm256_set1_epi8(-128)));
    return _mm256_srli_epi16(_mm256_add_epi16(sum, _mm256_set1_epi16(128 * 128 + 64)), 7);
}

// Puts the two texels of each window pixel (R G B A R G B A) channel by
// channel next to each other, in the window's order.
template <bool BlueFirst>
__attribute__((target("ssse3"), always_inline)) inline __m128i pairOrder() {
    // Indexes 2 and 6 are the blue bytes of the left and right texel. The left one comes first in
    // each pair, to meet 128 - w, and the right one meets w. Bytes 8 to 15 are the next window
    // pixel.
    return BlueFirst ? _mm_setr_epi8(2, 6, 1, 5, 0, 4, 3, 7, 10, 14, 9, 13, 8, 12, 11, 15)
                     : _mm_setr_epi8(0, 4, 1, 5, 2, 6, 3, 7, 8, 12, 9, 13, 10, 14, 11, 15);
}

// Each load takes eight bytes, a texel and its right neighbour, so both firsts must be at most the
// row's width minus 2.
__attribute__((target("ssse3"), always_inline)) inline __m128i texelPairs(const std::uint8_t* row,
                                                                          int first, int second) {
    return _mm_unpacklo_epi64(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * first)),
                              _mm_loadl_epi64(reinterpret_cast<const __m128i*>(row + 4 * second)));
}

// Returns the number of pixels written, a multiple of four; with a count of 10 it is 8.
template <bool BlueFirst>
__attribute__((target("ssse3"))) int mixAcrossSsse3(const std::uint8_t* row, const int* firsts,
                                                    const std::uint8_t* weights, int count,
                                                    std::uint8_t* out) {
    const __m128i order = pairOrder<BlueFirst>();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        // Two window pixels fill a register here: sixteen bytes of texels and sixteen of weights.
        const __m128i left =
            mixPairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * i)),
                     _mm_shuffle_epi8(texelPairs(row, firsts[i], firsts[i + 1]), order));
        const __m128i right =
            mixPairs(_mm_loadu_si128(reinterpret_cast<const __m128i*>(weights + 8 * i + 16)),
                     _mm_shuffle_epi8(texelPairs(row, firsts[i + 2], firsts[i + 3]), order));
        // The results are already within 0..255, so packing only narrows them and never saturates.
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4 * i), _mm_packus_epi16(left, right));
    }
    return i;
}

// Four window pixels' texel pairs, the first two in the low half.
template <bool BlueFirst>
__attribute__((target("avx2"), always_inline)) inline __m256i fourPairs(
    const std::uint8_t* row, const int* firsts, const std::uint8_t* weights) {
    // The byte shuffle works on 128 bits, so each half is put in order before the two are joined.
    const __m128i order = pairOrder<BlueFirst>();
    const __m256i texels =
        _mm256_setr_m128i(_mm_shuffle_epi8(texelPairs(row, firsts[0], firsts[1]), order),
                          _mm_shuffle_epi8(texelPairs(row, firsts[2], firsts[3]), order));
    return mixPairs(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights)), texels);
}

// Eight window pixels whose texels all lie among the eight from `near`
// on (an enlarging scale): those eight loaded once, each pixel's two
// picked from them.
template <bool BlueFirst>
__attribute__((target("avx2"), always_inline)) inline __m256i eightNear(
    const std::uint8_t* row, int near, const int* firsts, const std::uint8_t* weights) {
    // Reads 32 bytes from `near` on, so eight texels must be left in the row; the caller checks
    // that.
    __m256i texels = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(row + 4 * near));
    // Swapping red and blue within the texels now leaves the interleaving below with channels
    // already in the window's order.
    if (BlueFirst) {
        texels = _mm256_shuffle_epi8(
            texels, _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0,
                                     3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15));
    }
    // Positions relative to `near`. The permutation looks at the low three bits only, so 8 would
    // wrap round to 0; the caller ensures that even index + 1 is at most 7.
    const __m256i index = _mm256_sub_epi32(
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(firsts)), _mm256_set1_epi32(near));
    const __m256i first = _mm256_permutevar8x32_epi32(texels, index);
    const __m256i second =
        _mm256_permutevar8x32_epi32(texels, _mm256_add_epi32(index, _mm256_set1_epi32(1)));
    // Interleaving works within halves: pixels 0 1 4 5, then 2 3 6 7, and
    // their weights to match; packing puts them back in order.
    const __m256i low = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights));
    const __m256i high = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(weights + 32));
    // 0x20 joins the low halves of the weights (pixels 0 1 and 4 5), 0x31 the high halves (2 3 and
    // 6 7), matching what the low and high unpacking yield.
    return _mm256_packus_epi16(
        mixPairs(_mm256_permute2x128_si256(low, high, 0x20), _mm256_unpacklo_epi8(first, second)),
        mixPairs(_mm256_permute2x128_si256(low, high, 0x31), _mm256_unpackhi_epi8(first, second)));
}

// Needs firsts that never decrease, as the test on the eighth pixel speaks for the seven before
// it.
template <bool BlueFirst>
__attribute__((target("avx2"))) int mixAcrossAvx2(const std::uint8_t* row, int texels,
                                                  const int* firsts, const std::uint8_t* weights,
                                                  int count, std::uint8_t* out) {
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const int near = firsts[i];
        __m256i mixed;
        // Doubling gives firsts such as 0 0 0 1 1 2 2 2, and 2 + 1 < 8 lets one load serve all
        // eight. Halving gives about 0 2 4 up to 14, which does not fit. The second test keeps the
        // load inside the row near its right end.
        if (firsts[i + 7] + 1 < near + 8 && near + 8 <= texels) {
            mixed = eightNear<BlueFirst>(row, near, firsts + i, weights + 8 * i);
        } else {
            // The general way loads each pixel's pair by itself, so it works for any spacing and
            // up to the row's last pair.
            const __m256i left = fourPairs<BlueFirst>(row, firsts + i, weights + 8 * i);
            const __m256i right = fourPairs<BlueFirst>(row, firsts + i + 4, weights + 8 * i + 32);
            // Packing works within halves: pixels 0 1 4 5 | 2 3 6 7, put in order.
            mixed = _mm256_permute4x64_epi64(_mm256_packus_epi16(left, right), 0xD8);
        }
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 4 * i), mixed);
    }
    return i;
}

// Where a streamed run may begin: the first byte of `out` on an
// `alignment` boundary (at most `bytes`).
int alignedStart(const std::uint8_t* out, int alignment, int bytes) {
    const auto address = reinterpret_cast<std::uintptr_t>(out);
    // The outer remainder turns a full step into 0 when the address is already aligned. An address
    // 20 past a 32-byte boundary gives 12.
    const int skip = static_cast<int>((alignment - address % alignment) % alignment);
    return skip < bytes ? skip : bytes;
}

__attribute__((target("ssse3"))) int mixDownSsse3(const std::uint8_t* upper,
                                                  const std::uint8_t* lower, int weight, int from,
                                                  int bytes, bool stream, std::uint8_t* out) {
    // In memory the low byte comes first, so each lane reads (128 - w, w) and meets the pair (a,
    // b). Weight 32 makes 32 << 8 | 96.
    const __m128i weights =
        _mm_set1_epi16(static_cast<std::int16_t>(weight << 8 | (kOne - weight)));
    int i = from;
    for (; i + 16 <= bytes; i += 16) {
        // The row buffers need no alignment; only the streamed output does.
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i*>(upper + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i*>(lower + i));
        const __m128i mixed = _mm_packus_epi16(mixPairs(weights, _mm_unpacklo_epi8(a, b)),
                                               mixPairs(weights, _mm_unpackhi_epi8(a, b)));
        if (stream) {
            // This store faults on an address that is not a multiple of 16, so `from` must be
            // chosen to make out + from aligned.
            _mm_stream_si128(reinterpret_cast<__m128i*>(out + i), mixed);
        } else {
            _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i), mixed);
        }
    }
    return i;
}

// Leaves up to 31 bytes, of which the SSSE3 form can still take sixteen.
__attribute__((target("avx2"))) int mixDownAvx2(const std::uint8_t* upper,
                                                const std::uint8_t* lower, int weight, int from,
                                                int bytes, bool stream, std::uint8_t* out) {
    const __m256i weights =
        _mm256_set1_epi16(static_cast<std::int16_t>(weight << 8 | (kOne - weight)));
    int i = from;
    for (; i + 32 <= bytes; i += 32) {
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(upper + i));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(lower + i));
        // Unpacking and packing both work within halves, so the bytes come
        // back in their places.
        const __m256i mixed = _mm256_packus_epi16(mixPairs(weights, _mm256_unpacklo_epi8(a, b)),
                                                  mixPairs(weights, _mm256_unpackhi_epi8(a, b)));
        if (stream) {
            // Here the address has to be a multiple of 32.
            _mm256_stream_si256(reinterpret_cast<__m256i*>(out + i), mixed);
        } else {
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), mixed);
        }
    }
    return i;
}

// Asked of the processor once, when the program's globals are set up, and only read afterwards.
const bool kHasSsse3 = __builtin_cpu_supports("ssse3");
const bool kHasAvx2 = __builtin_cpu_supports("avx2");
#endif

}  // namespace

bool runs(ScalerVectors vectors) {
    switch (vectors) {
        case ScalerVectors::Plain:
            return true;
#if defined(BIMO_X86_SCALER)
        case ScalerVectors::Ssse3:
            return kHasSsse3;
        case ScalerVectors::Avx2:
            return kHasAvx2;
#endif
        // Vector kinds that are not built in for this processor end here.
        default:
            return false;
    }
}

ScalerVectors fastestScalerVectors() {
    // Widest first, falling back to the plain form, which runs everywhere.
    return runs(ScalerVectors::Avx2)    ? ScalerVectors::Avx2
           : runs(ScalerVectors::Ssse3) ? ScalerVectors::Ssse3
                                        : ScalerVectors::Plain;
}

// With AVX2, a run of 45 pixels is split into 40 by AVX2, 4 by SSSE3 and 1 by the plain loop.
void mixAcross([[maybe_unused]] ScalerVectors vectors, bool blueFirst, const std::uint8_t* row,
               [[maybe_unused]] int texels, const int* firsts, const std::uint8_t* weights,
               int count, std::uint8_t* out) {
    int done = 0;
#if defined(BIMO_X86_SCALER)
    if (vectors == ScalerVectors::Avx2) {
        done = blueFirst ? mixAcrossAvx2<true>(row, texels, firsts, weights, count, out)
                         : mixAcrossAvx2<false>(row, texels, firsts, weights, count, out);
    }
    // AVX2 passes through here too, for the up to seven pixels it left. This form counts from 0,
    // so the pointers move on by `done` (eight weight bytes and four output bytes a pixel) and its
    // result is added.
    if (vectors != ScalerVectors::Plain) {
        const int rest = count - done;
        done += blueFirst ? mixAcrossSsse3<true>(row, firsts + done, weights + 8 * done, rest,
                                                 out + 4 * done)
                          : mixAcrossSsse3<false>(row, firsts + done, weights + 8 * done, rest,
                                                  out + 4 * done);
    }
#endif
    if (blueFirst) {
        mixAcrossPlain<true>(row, firsts, weights, done, count, out);
    } else {
        mixAcrossPlain<false>(row, firsts, weights, done, count, out);
    }
}

// The result does not depend on `stream`, which only chooses how the vector forms store; the plain
// form ignores it.
void mixDown([[maybe_unused]] ScalerVectors vectors, const std::uint8_t* upper,
             const std::uint8_t* lower, int weight, int bytes, [[maybe_unused]] bool stream,
             std::uint8_t* out) {
    int done = 0;
#if defined(BIMO_X86_SCALER)
    if (vectors != ScalerVectors::Plain) {
        const int alignment = vectors == ScalerVectors::Avx2 ? 32 : 16;
        // Streamed stores need aligned addresses; the bytes before the first
        // boundary go through the caches.
        if (stream) {
            // For 200 bytes starting 12 short of a 32-byte boundary, the plain loop does 12, AVX2
            // goes on to 172, SSSE3 to 188, and the plain loop ends the row. A run that ends
            // before the boundary is done here entirely.
            done = alignedStart(out, alignment, bytes);
            mixDownPlain(upper, lower, weight, 0, done, out);
        }
        if (vectors == ScalerVectors::Avx2) {
            done = mixDownAvx2(upper, lower, weight, done, bytes, stream, out);
        }
        // The last bytes of a streamed run start on a boundary too.
        done = mixDownSsse3(upper, lower, weight, done, bytes, stream, out);
    }
#endif
    // Without vectors `done` is still 0 and this loop mixes the whole row.
    mixDownPlain(upper, lower, weight, done, bytes, out);
}

void finishStreaming([[maybe_unused]] ScalerVectors vectors) {
#if defined(BIMO_X86_SCALER)
    // Streamed stores are weakly ordered: the fence puts them before whatever this thread stores
    // next, such as the sign that it has finished. The plain form streams nothing and needs none.
    if (vectors != ScalerVectors::Plain) _mm_sfence();
#endif
}

}  // namespace hosts::desktop
