#pragma once
// Frame-clock comparisons shared by timers and actions.
//
// Frame times arrive as float steps (1/60 s is not exact in binary), so a
// deadline counts as reached when the accumulated time is within a
// microsecond-scale tolerance of it: 0.2 s at 1/60 s steps ends on frame 12,
// never 13, whichever way the sums round.

namespace engine {

inline constexpr double kTimeTolerance = 1e-5;

// True when `elapsed` seconds have reached the `deadline` (both seconds).
constexpr bool timeReached(double elapsed, double deadline) {
    return elapsed + kTimeTolerance >= deadline;
}

}  // namespace engine
