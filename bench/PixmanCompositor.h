#pragma once
// The same operations through pixman, for comparison only. A tint becomes a
// solid component-alpha mask: the same work per pixel, and the same pixels
// for opacity and black tints (brush stamps agree to within rounding), but
// for a coloured tint pixman also lowers the blend's alpha per channel, so
// those pictures come out lighter than ours.
#include <vector>

#include "bench/WritingScene.h"

namespace bench {

void composePixman(engine::Image& surface, const std::vector<DrawOp>& ops);

}  // namespace bench
