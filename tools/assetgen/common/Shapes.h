#pragma once
// Path shapes shared by the pictures.
#include <cairo.h>

namespace assetgen {

// Adds a closed rounded rectangle to the current path.
void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius);

// Shades the inside of the current path from `top` down over `depth`, as
// the face of a pressed button sunk under its rim; uses the path up.
void innerShadow(cairo_t* cr, double top, double depth);

// Deterministic paper grain: faint speckles of `amount` (0..1) opacity over
// the current clip, from a fixed seed, so rice paper looks like paper.
void paperGrain(cairo_t* cr, double width, double height, double amount, unsigned seed);

}  // namespace assetgen
