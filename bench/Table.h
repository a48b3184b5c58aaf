#pragma once
// The one table `make bench` prints: every measurement with its target, the
// reference library's time where there is one, and whether the target holds.
#include <string>
#include <vector>

#include "bench/FrameTimes.h"

namespace bench {

struct Row {
    std::string section;  // "frame", "writing", "start-up", "memory", "pixman", "web"
    std::string what;
    std::string size;  // design size, or empty
    // Medians of the frame's parts, in ms; negative when not split.
    double update = -1, draw = -1;
    double value = 0;   // the median (or the single reading) in `unit`
    double upper = -1;  // the 90th percentile, negative when not sampled
    std::string unit;   // "ms", "MB", "textures"
    double target = 0;  // at most this (in `unit`, or on the ratio)
    // The reference's median in ms (pixman's, or the native frame's for the
    // web row), or negative.
    double reference = -1;
    bool targetOnRatio = false;
    int samples = 0;
    std::string notMeasured;  // why the row has no reading, or empty

    double ratio() const { return reference > 0 ? value / reference : -1; }
    // A row without a reading neither meets nor misses its target: the
    // table counts it apart.
    bool measured() const { return notMeasured.empty(); }
    bool met() const { return (targetOnRatio ? ratio() : value) <= target; }
};

// A frame row from per-frame times.
Row frameRow(const std::string& section, const std::string& what, const std::string& size,
             const FrameTimes& times, double targetMs);
// A row of timed repetitions of one piece of work.
Row timedRow(const std::string& section, const std::string& what, const std::string& size,
             const std::vector<double>& samplesMs, double targetMs);

// Prints the rows in order, then the worst frame row again as the last line,
// and the number of missed targets (and of rows not measured).
void printTable(const std::vector<Row>& rows, const std::string& heading);

}  // namespace bench
