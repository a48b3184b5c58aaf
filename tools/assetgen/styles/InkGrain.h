#pragma once
// The dry-brush grain of ink on paper: a soft, deterministic lightening of
// the ink that depends only on the texel's place in the picture, so the
// pieces of a character and the whole character share the same grain.
#include <cairo.h>

namespace assetgen {

// Lightens every texel of `surface` (ARGB32) by up to `amount` (0..1).
void applyInkGrain(cairo_surface_t* surface, double amount, unsigned seed);

}  // namespace assetgen
