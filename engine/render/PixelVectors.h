#pragma once
// The compositor's per-pixel arithmetic on four pixels at once, in the
// compiler's generic vectors: SSE2 or WebAssembly SIMD instructions where
// there are some, plain integer code elsewhere. Every operation gives, byte
// for byte, what PixelMath's packed forms give for valid premultiplied texels
// (colour never above alpha); the comment at each says why no lane overflows.
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#elif defined(__wasm_simd128__)
#include <wasm_simd128.h>
#endif

namespace engine::pixel {

// Whether the target has vector registers for these. Without them every
// operation becomes a loop over its lanes, slower than PixelMath's packed
// words, and the compositor uses those alone. BIMO_SCALAR_PIXELS takes the
// packed words anywhere, so that the tests hold that path too.
#if (defined(__SSE2__) || defined(__wasm_simd128__) || defined(__ARM_NEON)) && \
    !defined(BIMO_SCALAR_PIXELS)
inline constexpr bool kVectorPixels = true;
#else
inline constexpr bool kVectorPixels = false;
#endif

// Four texels as they lie in memory.
typedef std::uint8_t Texels4 __attribute__((vector_size(16)));
// Two texels, one channel per 16-bit lane: R G B A R G B A.
typedef std::uint16_t Lanes __attribute__((vector_size(16)));
typedef std::uint32_t Words4 __attribute__((vector_size(16)));
typedef std::uint64_t Pair64 __attribute__((vector_size(16)));

inline Texels4 load4(const std::uint8_t* p) {
    Texels4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(std::uint8_t* p, Texels4 v) { std::memcpy(p, &v, sizeof v); }
inline std::uint64_t load64(const std::uint8_t* p) {
    std::uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
// Copies `count` texels between pictures, sixteen bytes at a time.
inline void copyVectors(std::uint8_t* d, const std::uint8_t* s, int count) {
    int i = 0;
    for (; i + 16 <= count; i += 16) {
        const std::size_t at = std::size_t(i) * 4;
        const Texels4 a = load4(s + at), b = load4(s + at + 16), c = load4(s + at + 32),
                      e = load4(s + at + 48);
        store4(d + at, a), store4(d + at + 16, b), store4(d + at + 32, c), store4(d + at + 48, e);
    }
    for (; i + 4 <= count; i += 4) store4(d + std::size_t(i) * 4, load4(s + std::size_t(i) * 4));
    for (; i < count; ++i) std::memcpy(d + std::size_t(i) * 4, s + std::size_t(i) * 4, 4);
}
// Copies `count` texels between pictures. In WebAssembly, sixteen-byte
// vectors copy a row faster: without bulk-memory instructions the C
// library's memcpy moves four bytes at a time and sends copies of 512 bytes
// or more through a call into JavaScript, and with them every copy is a call
// out of the module, which costs more than a row a tile wide (kept frames
// copy many such) and gains nothing on a whole row. The x86 C library's copy
// of a row takes about 1.6 times as long when the destination lies 1 to 63
// bytes past the source modulo 4096, as when a surface and a picture of its
// width each start on their own pages, one a few bytes further in; the
// vectors take no longer there than elsewhere.
inline void copyTexels(std::uint8_t* d, const std::uint8_t* s, int count) {
#if defined(__wasm_simd128__)
    copyVectors(d, s, count);
#else
#if defined(__SSE2__)
    const std::uintptr_t ahead =
        (reinterpret_cast<std::uintptr_t>(d) - reinterpret_cast<std::uintptr_t>(s)) & 4095;
    if (ahead != 0 && ahead < 64) return copyVectors(d, s, count);
#endif
    std::memcpy(d, s, std::size_t(count) * 4);
#endif
}
// Whether four texels are all clear, or all opaque; told by a compare and
// the mask of its bytes where there are such instructions, by two words
// elsewhere.
inline bool isClear(Texels4 v) {
#if defined(__SSE2__)
    return _mm_movemask_epi8(_mm_cmpeq_epi8(__m128i(v), _mm_setzero_si128())) == 0xFFFF;
#elif defined(__wasm_simd128__)
    return !wasm_v128_any_true(v128_t(v));
#else
    std::uint64_t half[2];
    std::memcpy(half, &v, sizeof half);
    return (half[0] | half[1]) == 0;
#endif
}
inline bool isOpaque(Texels4 v) {
#if defined(__SSE2__)
    const __m128i ones = _mm_set1_epi8(char(0xFF));
    return (_mm_movemask_epi8(_mm_cmpeq_epi8(__m128i(v), ones)) & 0x8888) == 0x8888;
#elif defined(__wasm_simd128__)
    return (wasm_i8x16_bitmask(wasm_i8x16_eq(v128_t(v), wasm_i8x16_splat(-1))) & 0x8888) == 0x8888;
#else
    std::uint64_t half[2];
    std::memcpy(half, &v, sizeof half);
    constexpr std::uint64_t kAlphas = 0xFF000000FF000000ull;
    return (half[0] & half[1] & kAlphas) == kAlphas;
#endif
}

// The top bit of each byte, as the bits of a 16-bit mask.
inline unsigned byteMask(Texels4 v) {
#if defined(__SSE2__)
    return unsigned(_mm_movemask_epi8(__m128i(v)));
#elif defined(__wasm_simd128__)
    return unsigned(wasm_i8x16_bitmask(v128_t(v)));
#else
    unsigned mask = 0;
    for (int k = 0; k < 16; ++k) mask |= unsigned(v[k] >> 7) << k;
    return mask;
#endif
}

// The first or last two texels in lanes, and back.
inline Lanes low(Texels4 v) {
    return Lanes(__builtin_shufflevector(v, Texels4{}, 0, 16, 1, 17, 2, 18, 3, 19, 4, 20, 5, 21, 6,
                                         22, 7, 23));
}
inline Lanes high(Texels4 v) {
    return Lanes(__builtin_shufflevector(v, Texels4{}, 8, 24, 9, 25, 10, 26, 11, 27, 12, 28, 13, 29,
                                         14, 30, 15, 31));
}
// Lanes hold at most 255 here, so narrowing with saturation is exact, and
// one instruction where there is one.
inline Texels4 join(Lanes first, Lanes last) {
#if defined(__SSE2__)
    return Texels4(_mm_packus_epi16(__m128i(first), __m128i(last)));
#elif defined(__wasm_simd128__)
    return Texels4(wasm_u8x16_narrow_i16x8(v128_t(first), v128_t(last)));
#else
    return __builtin_shufflevector(Texels4(first), Texels4(last), 0, 2, 4, 6, 8, 10, 12, 14, 16, 18,
                                   20, 22, 24, 26, 28, 30);
#endif
}

// Four words of a and four of b, each below 2^15, as eight lanes.
inline Lanes narrow(Words4 a, Words4 b) {
#if defined(__SSE2__)
    return Lanes(_mm_packs_epi32(__m128i(a), __m128i(b)));
#elif defined(__wasm_simd128__)
    return Lanes(wasm_i16x8_narrow_i32x4(v128_t(a), v128_t(b)));
#else
    return __builtin_shufflevector(Lanes(a), Lanes(b), 0, 2, 4, 6, 8, 10, 12, 14);
#endif
}
// The first four lanes each spread over the four lanes of a texel: those of
// the first two into `first`, those of the other two into `last`.
inline void spreadFour(Lanes v, Lanes& first, Lanes& last) {
    const Words4 twice = Words4(__builtin_shufflevector(v, v, 0, 8, 1, 9, 2, 10, 3, 11));
    first = Lanes(__builtin_shufflevector(twice, twice, 0, 4, 1, 5));
    last = Lanes(__builtin_shufflevector(twice, twice, 2, 6, 3, 7));
}

inline Lanes splat(std::uint32_t v) { return Lanes{} + std::uint16_t(v); }
// The weights of four pixels (each below 2^16) for a pair of them: the
// first pair's in lanes, one per texel, and the second pair's.
inline Lanes firstPair(Words4 w) {
    const Words4 both = w | w << 16;
    return Lanes(__builtin_shufflevector(both, both, 0, 0, 1, 1));
}
inline Lanes secondPair(Words4 w) {
    const Words4 both = w | w << 16;
    return Lanes(__builtin_shufflevector(both, both, 2, 2, 3, 3));
}
// The same four channel values for both texels.
inline Lanes channels(std::uint32_t r, std::uint32_t g, std::uint32_t b, std::uint32_t a) {
    return Lanes{std::uint16_t(r), std::uint16_t(g), std::uint16_t(b), std::uint16_t(a),
                 std::uint16_t(r), std::uint16_t(g), std::uint16_t(b), std::uint16_t(a)};
}

// x * k / 255 rounded, as mul255: x * k + 128 <= 65153, and its sum with its
// own upper byte <= 65407, stay inside 16 bits.
inline Lanes mul255(Lanes x, Lanes k) {
    const Lanes t = x * k + 128;
#if defined(__SSE2__)
    // (t + t / 256) / 256 is the upper half of t * 257 for t below 2^16,
    // which SSE2 gives in one instruction.
    return Lanes(_mm_mulhi_epu16(__m128i(t), _mm_set1_epi16(257)));
#else
    return (t + (t >> 8)) >> 8;
#endif
}
inline Texels4 scale(Texels4 v, Lanes k) { return join(mul255(low(v), k), mul255(high(v), k)); }

// Each texel's alpha in all four of its lanes.
inline Lanes alphas(Lanes s) { return __builtin_shufflevector(s, s, 3, 3, 3, 3, 7, 7, 7, 7); }

// Premultiplied source-over, as over32: s + d (255 - alpha) / 255 is at most
// alpha + 255 - alpha.
inline Texels4 over(Lanes sFirst, Lanes sLast, Texels4 d) {
    return join(sFirst + mul255(low(d), 255 - alphas(sFirst)),
                sLast + mul255(high(d), 255 - alphas(sLast)));
}
inline Texels4 over(Texels4 s, Texels4 d) { return over(low(s), high(s), d); }

// Saturating sum per channel, as add32.
inline Texels4 add(Texels4 s, Texels4 d) {
    const Texels4 sum = s + d;
    return sum | Texels4(sum < s);
}

// (a (256 - w) + b w) / 256, truncated, as lerpLanes: at most 255 * 256
// before the shift.
inline Lanes lerp(Lanes a, Lanes b, Lanes w) { return (a * (256 - w) + b * w) >> 8; }

// Bilinear filtering of two pixels, as the packed form: p0 to p3 hold both
// pixels' top-left, top-right, bottom-left and bottom-right taps, fx and fy
// their weights (0..255 in each pixel's lanes). The four taps weighed by
// (256 - fx) (256 - fy) and so on, plus 2^15, over 2^16, is split so that
// every partial sum fits 16 bits: each row's blend h (at most 255 * 256) is
// taken apart into its upper and lower byte, these are weighed vertically
// as A and B, and (256 A + B + 2^15) / 2^16 is (A + B / 256 + 128) / 256,
// whose sum stays below 65409 since 256 A + B is at most 255 * 65536.
inline Lanes bilinear(Lanes p0, Lanes p1, Lanes p2, Lanes p3, Lanes fx, Lanes fy) {
    const Lanes gx = 256 - fx, gy = 256 - fy;
    const Lanes top = p0 * gx + p1 * fx, bottom = p2 * gx + p3 * fx;
    const Lanes upper = (top >> 8) * gy + (bottom >> 8) * fy;
    const Lanes lower = (top & 255) * gy + (bottom & 255) * fy;
    return (upper + (lower >> 8) + 128) >> 8;
}

// Two pixels' taps from one texel row: `a` and `b` each hold a texel and its
// right neighbour (8 bytes from memory). Gives both left taps and both right
// taps, each pair in lanes.
inline void taps(std::uint64_t a, std::uint64_t b, Lanes& left, Lanes& right) {
    const Words4 words = __builtin_shufflevector(Words4(Pair64{a, b}), Words4{}, 0, 2, 1, 3);
    left = low(Texels4(words));
    right = high(Texels4(words));
}

}  // namespace engine::pixel
