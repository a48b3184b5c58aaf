#include "engine/render/PngFilters.h"

#include <cstring>

namespace engine::png {
namespace {

// Each filter but Up feeds a row's bytes into the next pixel's. The pixel to
// the left is kept in locals (one per channel, N known at compile time) so
// that chain runs through registers rather than through the row's memory.

// A pixel of four bytes is added as one vector of bytes.
using Quad = std::uint8_t __attribute__((vector_size(4)));

template <int N>
void sub(std::uint8_t* row, std::size_t length) {
    if constexpr (N == 4) {
        Quad left = {};
        for (std::size_t i = 0; i < length; i += 4) {
            Quad texel;
            std::memcpy(&texel, row + i, 4);
            left += texel;
            std::memcpy(row + i, &left, 4);
        }
    } else {
        unsigned left[N] = {};
        for (std::size_t i = 0; i < length; i += N) {
            for (int k = 0; k < N; ++k) left[k] = row[i + k] = std::uint8_t(row[i + k] + left[k]);
        }
    }
}

void up(std::uint8_t* row, const std::uint8_t* prior, std::size_t length) {
    for (std::size_t i = 0; i < length; ++i) row[i] = std::uint8_t(row[i] + prior[i]);
}

template <int N>
void average(std::uint8_t* row, const std::uint8_t* prior, std::size_t length) {
    unsigned left[N] = {};
    for (std::size_t i = 0; i < length; i += N) {
        for (int k = 0; k < N; ++k) {
            left[k] = row[i + k] = std::uint8_t(row[i + k] + ((left[k] + prior[i + k]) >> 1));
        }
    }
}

// Paeth predicts each byte by the neighbour (left a, above b, above-left c)
// nearest to a + b - c, ties going to a, then b. The channels of a pixel are
// worked out side by side in the lanes of one small vector, without
// branches: on pictures with detail a branch per channel mispredicts half the
// time, which made this filter cost three times the others together.
using Lanes = std::int16_t __attribute__((vector_size(16)));
using Bytes = std::uint8_t __attribute__((vector_size(8)));

inline Lanes absolute(Lanes v) {
    const Lanes negated = -v;
    return v > negated ? v : negated;
}

inline Lanes choose(Lanes mask, Lanes yes, Lanes no) { return (mask & yes) | (~mask & no); }

// A pixel's bytes are read as one word, of four bytes even for a pixel of
// three where the row goes on past it (the extra lane is worked out and never
// stored); the last pixel of three goes lane by lane. Three bytes are stored
// lane by lane, since a word stored over the next pixel's first byte would
// stall the load of that pixel on the store.
inline Lanes loadWord(const std::uint8_t* p) {
    Bytes bytes = {};
    std::memcpy(&bytes, p, 4);
    return __builtin_convertvector(bytes, Lanes);
}

inline Lanes loadLanes(const std::uint8_t* p, int count) {
    Lanes v = {};
    for (int k = 0; k < count; ++k) v[k] = p[k];
    return v;
}

template <int N>
inline void store(std::uint8_t* p, Lanes v) {
    if constexpr (N == 4) {
        const Bytes bytes = __builtin_convertvector(v, Bytes);
        std::memcpy(p, &bytes, 4);
    } else {
        for (int k = 0; k < N; ++k) p[k] = std::uint8_t(v[k]);
    }
}

template <int N>
inline void paethPixel(std::uint8_t* row, Lanes raw, Lanes b, Lanes& a, Lanes& c) {
    const Lanes towardsB = b - c, towardsA = a - c;
    const Lanes pa = absolute(towardsB), pb = absolute(towardsA),
                pc = absolute(towardsA + towardsB);
    const Lanes predicted = choose((pa <= pb) & (pa <= pc), a, choose(pb <= pc, b, c));
    a = (raw + predicted) & 0xFF;
    store<N>(row, a);
    c = b;
}

template <int N>
void paeth(std::uint8_t* row, const std::uint8_t* prior, std::size_t length) {
    Lanes a = {}, c = {};
    std::size_t i = 0;
    if constexpr (N == 4 || N == 3) {
        for (; i + 4 <= length; i += N)
            paethPixel<N>(row + i, loadWord(row + i), loadWord(prior + i), a, c);
    }
    for (; i < length; i += N)
        paethPixel<N>(row + i, loadLanes(row + i, N), loadLanes(prior + i, N), a, c);
}

template <int N>
bool unfilter(int filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t length) {
    switch (filter) {
        case 0:
            return true;
        case 1:
            return sub<N>(row, length), true;
        case 2:
            return up(row, prior, length), true;
        case 3:
            return average<N>(row, prior, length), true;
        case 4:
            return paeth<N>(row, prior, length), true;
        default:
            return false;
    }
}

}  // namespace

bool unfilterRow(int filter, std::uint8_t* row, const std::uint8_t* prior, std::size_t length,
                 int bytesPerPixel) {
    if (bytesPerPixel == 4) return unfilter<4>(filter, row, prior, length);
    if (bytesPerPixel == 3) return unfilter<3>(filter, row, prior, length);
    if (bytesPerPixel == 1) return unfilter<1>(filter, row, prior, length);
    return false;
}

}  // namespace engine::png
