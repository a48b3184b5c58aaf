#pragma once
// Contrast as WCAG defines it: the relative luminance of an sRGB colour and
// the ratio (1 to 21) between two of them.
#include <algorithm>
#include <cmath>
#include <cstdint>

namespace contrast {

inline double linear(std::uint8_t v) {
    const double c = v / 255.0;
    return c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
}

// Of the first three bytes of an opaque RGBA texel.
inline double luminance(const std::uint8_t* rgb) {
    return 0.2126 * linear(rgb[0]) + 0.7152 * linear(rgb[1]) + 0.0722 * linear(rgb[2]);
}

inline double ratio(double a, double b) {
    return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05);
}

}  // namespace contrast
