#pragma once
// An ARGB32 cairo surface written as a PNG file. The texels are stored as
// cairo's own writer stores them (an opaque picture as RGB, any other as
// straight-alpha RGBA rounded to nearest), but each row is filtered by None,
// Sub or Up only, whichever leaves the smallest sum of byte magnitudes: the
// game undoes those at memory speed, while Average and Paeth feed each byte
// into the next pixel's prediction, and on these pictures they compressed no
// smaller. No time stamp or other varying chunk: equal drawings give equal
// files.
#include <cairo.h>

#include <filesystem>

#include "common/Palette.h"

namespace assetgen {

// Throws std::runtime_error when the file cannot be written.
void writePng(cairo_surface_t* surface, const std::filesystem::path& file);

// A picture of one colour in many opacities (a piece of ink), as a palette
// PNG: index i is `colour` at alpha i, so each texel is one byte and keeps
// its alpha exactly, and the colour comes back as `colour` premultiplied by
// it. Throws, besides, when a texel is of another colour.
void writeOneColourPng(cairo_surface_t* surface, Rgb colour, const std::filesystem::path& file);

}  // namespace assetgen
