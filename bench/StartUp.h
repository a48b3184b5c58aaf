#pragma once
// Start-up: from the native entries to the first drawn frame, and each
// screen's construction from an empty texture cache (its pictures, atlases
// and maps loaded from the resource tree).
#include <vector>

#include "bench/Table.h"
#include "engine/platform/Platform.h"

namespace bench {

inline constexpr double kLaunchTargetMs = 150;
inline constexpr double kConstructionTargetMs = 50;

// Appends the "start-up" rows of `profile`.
void benchStartUp(engine::DeviceProfile profile, std::vector<Row>& rows);

}  // namespace bench
