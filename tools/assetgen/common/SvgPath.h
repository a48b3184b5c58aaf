#pragma once
// Outline paths of the stroke data: SVG path text with absolute M, L, Q, C
// and Z commands, in data units (1024-unit box, y up).
#include <cairo.h>

#include <array>
#include <string_view>
#include <vector>

namespace assetgen {

struct DataPoint {
    double x = 0;
    double y = 0;
};

struct PathCommand {
    char op = 'M';                      // 'M', 'L', 'Q', 'C' or 'Z'
    std::array<DataPoint, 3> points{};  // 1 for M and L, 2 for Q, 3 for C, none for Z
};

using SvgPath = std::vector<PathCommand>;

// Throws std::runtime_error naming the fault on anything else than the
// commands above with absolute coordinates.
SvgPath parseSvgPath(std::string_view text);

// Appends the path to cairo's current path in the current user coordinates
// (quadratic segments become the equivalent cubic ones).
void appendPath(cairo_t* cr, const SvgPath& path);

}  // namespace assetgen
