#pragma once
// The same operations through pixman, for comparison only.
#include <vector>

#include "bench/WritingScene.h"

namespace bench {

void composePixman(engine::Image& surface, const std::vector<DrawOp>& ops);

}  // namespace bench
