#include "styles/InkGrain.h"

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>

namespace assetgen {
namespace {

// The grain repeats every this many texels across and down. Within a
// repeat it has the washes, fibres and specks of dry ink, but a picture's
// rows repeat too, which the PNG compressor finds: unrepeated grain is
// noise it cannot shorten, and more than doubled the puzzle's pictures.
constexpr int kRepeat = 32;

// An integer hash to [0, 1): the same lattice point always gives the same value.
double latticeValue(int x, int y, unsigned seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<double>(h & 0xffffffu) / static_cast<double>(0x1000000u);
}

// Smoothly interpolated lattice noise with cells of `across` by `down`
// texels (each dividing kRepeat), repeating every kRepeat texels.
double valueNoise(int x, int y, int across, int down, unsigned seed) {
    const int columns = kRepeat / across, rows = kRepeat / down;
    const int ix = x / across, iy = y / down;
    const double tx = static_cast<double>(x % across) / across;
    const double ty = static_cast<double>(y % down) / down;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    auto at = [&](int cx, int cy) { return latticeValue(cx % columns, cy % rows, seed); };
    const double top = at(ix, iy) + sx * (at(ix + 1, iy) - at(ix, iy));
    const double bottom = at(ix, iy + 1) + sx * (at(ix + 1, iy + 1) - at(ix, iy + 1));
    return top + sy * (bottom - top);
}

}  // namespace

void applyInkGrain(cairo_surface_t* surface, double amount, unsigned seed) {
    if (amount <= 0) return;
    // One repeat of the grain, as the part of the ink each texel keeps.
    double keep[kRepeat][kRepeat];
    for (int y = 0; y < kRepeat; ++y) {
        for (int x = 0; x < kRepeat; ++x) {
            // Broad washes, finer fibres and a speck of paper tooth.
            const double grain = 0.5 * valueNoise(x, y, 16, 16, seed) +
                                 0.32 * valueNoise(x, y, 4, 8, seed + 1) +
                                 0.18 * latticeValue(x, y, seed + 2);
            keep[y][x] = 1.0 - amount * grain;
        }
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        auto* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < width; ++x) {
            std::uint32_t texel;
            std::memcpy(&texel, row + 4 * x, 4);
            if (texel == 0) continue;
            // The colour keeps its ratio to the alpha, so the ink stays one colour.
            const std::uint32_t alpha = texel >> 24;
            const double kept = std::round(alpha * keep[y % kRepeat][x % kRepeat]);
            std::uint32_t out = static_cast<std::uint32_t>(kept) << 24;
            for (int shift = 0; shift < 24; shift += 8) {
                const double channel = static_cast<double>(texel >> shift & 0xffu) * kept / alpha;
                out |= static_cast<std::uint32_t>(std::lround(channel)) << shift;
            }
            std::memcpy(row + 4 * x, &out, 4);
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace assetgen
