/*
 * Buffers per-frame timings up to a fixed count and turns them into one JSON array on demand,
 * emptying the buffer.
 */
#include "hosts/web/FrameSamples.h"

#include <cstdio>

namespace hosts::web {

void FrameSamples::add(const FrameSample& sample) {
    if (samples_.size() < kMostFrames) samples_.push_back(sample);
}

std::string FrameSamples::take() {
    std::string out = "[";
    char line[96];
    for (const FrameSample& s : samples_) {
        // Only the opening bracket is there before the first sample, so that one gets no comma.
        std::snprintf(line, sizeof line, "%s[%.6f,%.6f,%.6f,%d]", out.size() > 1 ? "," : "",
                      s.update, s.draw, s.present, s.touches);
        out += line;
    }
    samples_.clear();
    return out + "]";
}

}  // namespace hosts::web
