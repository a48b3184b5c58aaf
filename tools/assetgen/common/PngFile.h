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

namespace assetgen {

// Throws std::runtime_error when the file cannot be written.
void writePng(cairo_surface_t* surface, const std::filesystem::path& file);

}  // namespace assetgen
