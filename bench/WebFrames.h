#pragma once
// The web row: the writing frames that bench/web/web_bench.mjs timed in the
// web build on headless Chromium, against the native frames of the same
// scene measured in the same run.
#include <string>
#include <vector>

#include "bench/FrameTimes.h"
#include "bench/Table.h"

namespace bench {

inline constexpr double kWebRatioTarget = 2.5;

struct WebFrames {
    // Each frame's update, and its drawing with the frame put onto the
    // page's canvas (part of every web frame).
    FrameTimes times;
    // The same on the module built without WebAssembly SIMD, or why not.
    FrameTimes scalar;
    std::string scalarNotMeasured;
    std::vector<double> present;  // that last part alone
    std::string browser;          // what the script says about the browser
    std::string notMeasured;      // why there are no frames, when there are none
};

// The script's result file; a missing or empty file is "not measured".
WebFrames readWebFrames(const std::string& path);

// The rows of both modules against the native "tracing sheet while writing"
// row at 1136 x 640 among `rows` (not measured without it).
std::vector<Row> webRows(const WebFrames& web, const std::vector<Row>& rows);

}  // namespace bench
