#pragma once
// The desktop program itself on a virtual X display without a GPU (Xvfb):
// how long presenting takes in each frame of a short visit (main menu, the
// chapter menu, the tracing sheet started, the fade back to the main menu,
// in which every frame changes the whole window) in windows of
// 2560 x 1440 and 3840 x 2160, from the finished frame to its pixels sent to
// the display, waiting for the display to be done with the frame before
// included (the whole frame's times in the note); and the launch, from
// starting the program to its first frame shown, in a window of the design
// size and in one filling a 3840 x 2160 screen.
#include <vector>

#include "bench/Table.h"

namespace bench {

inline constexpr double kDesktopFrameTargetMs = 8;     // at 2560 x 1440
inline constexpr double kDesktop4kFrameTargetMs = 16;  // at 3840 x 2160
inline constexpr double kDesktopLaunchTargetMs = 150;

// Appends the "desktop" rows; rows say why when Xvfb, xdotool or the
// program is missing.
void benchDesktop(std::vector<Row>& rows);

}  // namespace bench
