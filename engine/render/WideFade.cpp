/*
 * Mixes two rows of pixels by the weights k and 255 - k, widening their bytes to 16-bit lanes for
 * the arithmetic and narrowing the sums again. wideFade may be called only where wideFadeRuns is
 * true, as its instructions fault on a processor without AVX2.
 */
#include "engine/render/WideFade.h"

#if defined(BIMO_WIDE_FADE)
#include <immintrin.h>

namespace engine::canvas_detail {

bool wideFadeRuns() {
    static const bool runs = __builtin_cpu_supports("avx2");
    return runs;
}

// x * k / 255 rounded in every lane, as pixel::mul255.
__attribute__((target("avx2"))) static inline __m256i mul255(__m256i x, __m256i k) {
    // The largest sum, 255 * 255 + 128 = 65153, still fits an unsigned 16-bit lane. For 200 * 100
    // it is 20128, and 20128 * 257 / 65536 gives 78.
    const __m256i t = _mm256_add_epi16(_mm256_mullo_epi16(x, k), _mm256_set1_epi16(128));
    return _mm256_mulhi_epu16(t, _mm256_set1_epi16(257));
}

__attribute__((target("avx2"))) int wideFade(std::uint8_t* d, const std::uint8_t* s,
                                             const std::uint8_t* under, int count,
                                             std::uint32_t k) {
    const __m256i in = _mm256_set1_epi16(short(k)), out = _mm256_set1_epi16(short(255 - k));
    const __m256i zero = _mm256_setzero_si256();
    int i = 0;
    for (; i + 8 <= count; i += 8) {
        const std::size_t at = std::size_t(i) * 4;
        const __m256i a = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + at));
        const __m256i b = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(under + at));
        // Unpacked and packed again within each half, so the pixels keep their places.
        const __m256i low = _mm256_add_epi16(mul255(_mm256_unpacklo_epi8(a, zero), in),
                                             mul255(_mm256_unpacklo_epi8(b, zero), out));
        const __m256i high = _mm256_add_epi16(mul255(_mm256_unpackhi_epi8(a, zero), in),
                                              mul255(_mm256_unpackhi_epi8(b, zero), out));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + at), _mm256_packus_epi16(low, high));
    }
    // Of 20 pixels 16 are done here, and the last 4 are left to the caller.
    return i;
}

}  // namespace engine::canvas_detail
#endif
