#include "styles/InkGrain.h"

#include <cmath>
#include <cstdint>
#include <cstring>

namespace assetgen {
namespace {

// An integer hash to [0, 1): the same lattice point always gives the same value.
double latticeValue(int x, int y, unsigned seed) {
    std::uint32_t h = static_cast<std::uint32_t>(x) * 0x8da6b343u ^
                      static_cast<std::uint32_t>(y) * 0xd8163841u ^ seed * 0xcb1ab31fu;
    h ^= h >> 13;
    h *= 0x5bd1e995u;
    h ^= h >> 15;
    return static_cast<double>(h & 0xffffffu) / static_cast<double>(0x1000000u);
}

// Smoothly interpolated lattice noise with cells of `cell` texels.
double valueNoise(double x, double y, double cell, unsigned seed) {
    const double fx = x / cell, fy = y / cell;
    const int ix = static_cast<int>(std::floor(fx)), iy = static_cast<int>(std::floor(fy));
    const double tx = fx - ix, ty = fy - iy;
    const double sx = tx * tx * (3 - 2 * tx), sy = ty * ty * (3 - 2 * ty);
    const double top = latticeValue(ix, iy, seed) +
                       sx * (latticeValue(ix + 1, iy, seed) - latticeValue(ix, iy, seed));
    const double bottom =
        latticeValue(ix, iy + 1, seed) +
        sx * (latticeValue(ix + 1, iy + 1, seed) - latticeValue(ix, iy + 1, seed));
    return top + sy * (bottom - top);
}

}  // namespace

void applyInkGrain(cairo_surface_t* surface, double amount, unsigned seed) {
    if (amount <= 0) return;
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
            // Broad washes, finer fibres and a speck of paper tooth.
            const double grain = 0.5 * valueNoise(x, y, 23.0, seed) +
                                 0.32 * valueNoise(x, y * 0.5, 4.5, seed + 1) +
                                 0.18 * latticeValue(x, y, seed + 2);
            const double keep = 1.0 - amount * grain;
            std::uint32_t out = 0;
            for (int shift = 0; shift < 32; shift += 8) {
                const double channel = static_cast<double>((texel >> shift) & 0xffu) * keep;
                out |= static_cast<std::uint32_t>(std::lround(channel)) << shift;
            }
            std::memcpy(row + 4 * x, &out, 4);
        }
    }
    cairo_surface_mark_dirty(surface);
}

}  // namespace assetgen
