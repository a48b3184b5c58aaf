#pragma once
// The page's bench mode (?bench): each frame's cost split as the native
// benchmark splits a frame, plus the page's own part, kept until a script
// collects them (bench/web).
#include <cstddef>
#include <string>
#include <vector>

namespace hosts::web {

struct FrameSample {
    double update = 0;   // ms: input, timers, actions, sound, the autorelease pool
    double draw = 0;     // ms: the stage drawn into the framebuffer
    double present = 0;  // ms: the framebuffer put onto the page's canvas
    int touches = 0;     // touch events the frame dispatched
};

class FrameSamples {
public:
    // About four minutes of frames; later ones are dropped until the next
    // take, so a page left in bench mode does not grow.
    static constexpr std::size_t kMostFrames = 1 << 14;

    void add(const FrameSample& sample);
    // The frames since the last take as JSON, [[update, draw, present,
    // touches], ...] with times to the nanosecond, and forgets them.
    std::string take();

private:
    std::vector<FrameSample> samples_;
};

}  // namespace hosts::web
