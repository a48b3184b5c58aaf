#pragma once
// Where the design-size frame lands on the drawable under the cover fit:
// scaled uniformly by max(drawableW / W, drawableH / H), centred, so it
// covers the whole drawable and overflows one axis. The same mapping as
// Director::convertToDesign, in the other direction.
#include "engine/core/Geometry.h"
#include "hosts/shared/Framing.h"

namespace hosts::desktop {

using hosts::PixelRect;

// In drawable pixels, origin top-left; x or y is negative on the axis that
// overflows. Rounded outwards to whole pixels, so no bar can show. An empty
// rectangle when either size is empty.
PixelRect coverDestination(engine::Size design, engine::Size drawable);

}  // namespace hosts::desktop
