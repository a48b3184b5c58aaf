#include "hosts/shared/Framing.h"

#include <algorithm>
#include <cmath>

namespace hosts {
namespace {

int rounded(double value) { return static_cast<int>(std::lround(value)); }
int below(double value) { return std::max(1, static_cast<int>(std::floor(value))); }

// `area` itself when its shape is within the tolerance, else the largest
// rectangle of the design's shape inside it; centred in it.
PixelRect fitted(double aspect, PixelRect area) {
    // A surface this much wider (narrower) than the design loses
    // kMostCutPerSide of the design's height (width) at each side.
    const double widest = aspect / (1 - 2 * kMostCutPerSide);
    const double narrowest = aspect * (1 - 2 * kMostCutPerSide);
    int width = area.width;
    int height = area.height;
    const double shape = static_cast<double>(width) / height;
    if (shape > widest) width = below(height * aspect);
    if (shape < narrowest) height = below(width / aspect);
    return {area.x + (area.width - width) / 2, area.y + (area.height - height) / 2, width, height};
}

// The design scaled to cover the screen from the surface's centre outwards.
PixelRect covering(engine::Size design, engine::Size screen, PixelRect surface) {
    const double centreX = surface.x + surface.width / 2.0;
    const double centreY = surface.y + surface.height / 2.0;
    const double halfWidth = std::max(centreX, screen.width - centreX);
    const double halfHeight = std::max(centreY, screen.height - centreY);
    const double scale = std::max(2 * halfWidth / design.width, 2 * halfHeight / design.height);
    const double width = std::ceil(design.width * scale);
    const double height = std::ceil(design.height * scale);
    return {static_cast<int>(std::floor(centreX - width / 2)),
            static_cast<int>(std::floor(centreY - height / 2)), rounded(width), rounded(height)};
}

}  // namespace

Framing frameGame(engine::Size design, engine::Size screen, PixelRect safe) {
    const PixelRect all{0, 0, static_cast<int>(screen.width), static_cast<int>(screen.height)};
    const int right = std::min(safe.x + safe.width, all.width);
    const int bottom = std::min(safe.y + safe.height, all.height);
    safe.x = std::max(safe.x, 0);
    safe.y = std::max(safe.y, 0);
    safe.width = right - safe.x;
    safe.height = bottom - safe.y;
    if (design.width <= 0 || design.height <= 0 || safe.empty() || all.empty())
        return {all, all, false};
    const PixelRect surface = fitted(double{design.width} / design.height, safe);
    const bool bars = surface != all;
    return {surface, bars ? covering(design, screen, surface) : surface, bars};
}

}  // namespace hosts
