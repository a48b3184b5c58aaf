#pragma once
// The game played through once in one device profile, screen by screen,
// timing the frames of each screen and transition and the finger work of
// the writing screens and the puzzle.
#include <vector>

#include "bench/Table.h"
#include "engine/platform/Platform.h"

namespace bench {

inline constexpr double kStrokeTargetMs = 1;
inline constexpr double kPieceTouchTargetMs = 3;

// Appends the "frame" and "writing" rows of `profile`'s design size.
void benchScreens(engine::DeviceProfile profile, std::vector<Row>& rows);

}  // namespace bench
