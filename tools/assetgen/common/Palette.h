#pragma once
// The one palette of the game's art: rice paper, ink, a vermilion seal red,
// jade and warm gold. Every generator draws with these so the screens match.
#include <cairo.h>

namespace assetgen {

struct Rgb {
    double r, g, b;
};

namespace palette {
inline constexpr Rgb paper{0.973, 0.937, 0.855};       // soft rice-paper cream
inline constexpr Rgb paperShade{0.914, 0.855, 0.737};  // cream in shadow, paper grain
inline constexpr Rgb ink{0.102, 0.090, 0.082};         // ink black, slightly warm
inline constexpr Rgb inkSoft{0.35, 0.31, 0.28};        // diluted ink for outlines
// Black lacquer, dark enough that the pure red, white and grey of the game's
// text labels all read on it at 4.5:1 or more.
inline constexpr Rgb lacquer{0.043, 0.038, 0.035};
inline constexpr Rgb vermilion{0.820, 0.216, 0.133};  // seal red
inline constexpr Rgb vermilionDark{0.612, 0.137, 0.086};
inline constexpr Rgb jade{0.275, 0.604, 0.467};
inline constexpr Rgb jadeDark{0.165, 0.431, 0.329};
inline constexpr Rgb gold{0.878, 0.682, 0.275};
inline constexpr Rgb goldDark{0.690, 0.494, 0.153};
inline constexpr Rgb white{1.0, 1.0, 1.0};
}  // namespace palette

// The colour `amount` (0..1) of the way from `a` to `b`.
inline Rgb mix(Rgb a, Rgb b, double amount) {
    return {a.r + (b.r - a.r) * amount, a.g + (b.g - a.g) * amount, a.b + (b.b - a.b) * amount};
}

inline void setSource(cairo_t* cr, Rgb colour, double alpha = 1.0) {
    cairo_set_source_rgba(cr, colour.r, colour.g, colour.b, alpha);
}

}  // namespace assetgen
