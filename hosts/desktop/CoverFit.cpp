#include "hosts/desktop/CoverFit.h"

#include <algorithm>
#include <cmath>

namespace hosts::desktop {

PixelRect coverDestination(engine::Size design, engine::Size drawable) {
    if (design.width <= 0 || design.height <= 0 || drawable.width <= 0 || drawable.height <= 0) {
        return {};
    }
    const double scale =
        std::max(double{drawable.width} / design.width, double{drawable.height} / design.height);
    const double left = (drawable.width - design.width * scale) / 2;
    const double top = (drawable.height - design.height * scale) / 2;
    // What is a whole pixel but for rounding stays that pixel.
    constexpr double kSlack = 1e-3;
    const int x = static_cast<int>(std::floor(left + kSlack));
    const int y = static_cast<int>(std::floor(top + kSlack));
    // The far edges mirror the near ones, so a centred frame stays centred.
    const int right = static_cast<int>(std::ceil(drawable.width - left - kSlack));
    const int bottom = static_cast<int>(std::ceil(drawable.height - top - kSlack));
    return {x, y, right - x, bottom - y};
}

}  // namespace hosts::desktop
