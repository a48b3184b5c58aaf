#pragma once
// The one table `make bench` prints: every measurement with its targets, the
// reference library's time where there is one, and whether the targets hold.
#include <string>
#include <vector>

#include "bench/FrameTimes.h"

namespace bench {

// A frame row is held to its median, its 99th percentile and its worst frame.
inline constexpr double kFrameMedianTargetMs = 1;
inline constexpr double kFrameP99TargetMs = 2;
inline constexpr double kFrameMaxTargetMs = 8;
// A frame that takes longer misses the display's next refresh at 60 Hz.
inline constexpr double kDroppedFrameMs = 16.7;

struct Row {
    std::string section;  // "frame", "writing", "start-up", "memory", "pixman", "web", ...
    std::string what;
    std::string size;  // design size, or empty
    // Medians of the frame's parts, in ms; negative when not split.
    double update = -1, draw = -1;
    double value = 0;  // the median (or the single reading) in `unit`
    // The 99th percentile and the largest sample; negative when not sampled.
    double p99 = -1, max = -1;
    std::string unit;   // "ms", "MB", "textures"
    double target = 0;  // the median at most this (in `unit`, or on the ratio)
    // The 99th percentile and the largest sample at most these; negative: no target.
    double targetP99 = -1, targetMax = -1;
    // The reference's median in ms (pixman's, or the native frame's for the
    // web row), or negative.
    double reference = -1;
    bool targetOnRatio = false;
    int samples = 0;
    std::string notMeasured;  // why the row has no reading, or empty
    std::string note;         // printed after the verdict, or empty

    double ratio() const { return reference > 0 ? value / reference : -1; }
    // A row without a reading neither meets nor misses its target: the
    // table counts it apart.
    bool measured() const { return notMeasured.empty(); }
    bool medianMet() const { return (targetOnRatio ? ratio() : value) <= target; }
    bool p99Met() const { return targetP99 < 0 || p99 <= targetP99; }
    bool maxMet() const { return targetMax < 0 || max <= targetMax; }
    bool met() const { return medianMet() && p99Met() && maxMet(); }
};

// A frame row from per-frame times, held to the frame targets.
Row frameRow(const std::string& section, const std::string& what, const std::string& size,
             const FrameTimes& times);
// A row of timed repetitions of one piece of work, its median held to `targetMs`.
Row timedRow(const std::string& section, const std::string& what, const std::string& size,
             const std::vector<double>& samplesMs, double targetMs);

// Prints the rows in order, then the frame row with the worst frame again
// as the last line, and the number of rows that missed a target (and of
// rows not measured).
void printTable(const std::vector<Row>& rows, const std::string& heading);

}  // namespace bench
