#pragma once
// Runs independent jobs on their own threads and rethrows the first failure
// (in job order, so the message does not depend on timing).
#include <functional>
#include <vector>

namespace assetgen::audio {

void runParallel(const std::vector<std::function<void()>>& jobs);

}  // namespace assetgen::audio
