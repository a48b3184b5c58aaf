#pragma once
// The web rows: the writing frames that bench/web/web_bench.mjs timed in the
// web build on headless Chromium, each module against native frames of the
// same scene timed in turns with it, on the same core in the same run.
#include <string>
#include <vector>

#include "bench/FrameTimes.h"
#include "bench/Table.h"

namespace bench {

inline constexpr double kWebRatioTarget = 2.5;

// One module's frames and the native ones timed in turns with them; each
// frame knows its turn.
struct WebRun {
    // Each web frame's update, and its drawing with the frame put onto the
    // page's canvas (part of every web frame).
    FrameTimes web;
    FrameTimes native;
    std::vector<int> webTurn, nativeTurn;
    std::string notMeasured;  // why there are no frames, when there are none
};

struct WebFrames {
    WebRun simd;
    WebRun scalar;                // the module built without WebAssembly SIMD
    std::vector<double> present;  // the SIMD module's frames put onto the canvas, alone
    std::string browser;          // what the script says about the browser
};

// The script's result file; a missing or empty file is "not measured".
WebFrames readWebFrames(const std::string& path);

// The rows of both modules, each frame's median against the native one's.
std::vector<Row> webRows(const WebFrames& web);

}  // namespace bench
