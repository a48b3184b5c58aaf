#pragma once
// Times of frames, in milliseconds, split as the director splits a frame:
// the update (input, timers, actions, the autorelease pool) and the drawing
// of the stage into the framebuffer.
#include <chrono>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

inline double millisecondsSince(Clock::time_point start) {
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// The value below which a share `q` (0 to 1) of the samples lie; 0 for none.
double quantile(std::vector<double> samples, double q);
inline double median(const std::vector<double>& samples) { return quantile(samples, 0.5); }

struct FrameTimes {
    std::vector<double> update, draw, total;

    void add(double updateMs, double drawMs) {
        update.push_back(updateMs);
        draw.push_back(drawMs);
        total.push_back(updateMs + drawMs);
    }
    bool empty() const { return total.empty(); }
};

// Times `work` (any callable), `repeats` times, in milliseconds.
template <class Work>
std::vector<double> timeRepeatedly(int repeats, Work&& work) {
    std::vector<double> samples;
    samples.reserve(static_cast<std::size_t>(repeats));
    for (int i = 0; i < repeats; ++i) {
        const Clock::time_point start = Clock::now();
        work();
        samples.push_back(millisecondsSince(start));
    }
    return samples;
}

}  // namespace bench
