#pragma once
// Keeps frames at the director's interval (60 a second). Where the display
// itself refreshes at that rate and the renderer waits for it (vsync), the
// wait in presenting paces the loop; a timer paces it otherwise. Vsync that
// is promised but not kept (virtual displays, some drivers) is found out in
// the first second and the timer takes over.
//
// Times are seconds of a monotonic clock, passed in so the logic runs
// without one.
namespace hosts::desktop {

class FramePacer {
public:
    FramePacer(double interval, bool vsyncPaces);

    // A frame starts at `now`: the seconds it stands for, the time since the
    // previous one, at most kMaxFrameSeconds so a stall (a window dragged,
    // the app back from the background) is not one giant step.
    float beginFrame(double now);
    // The frame ended at `now`: seconds to sleep before the next begins.
    double sleepAfterFrame(double now);
    // Forgets the previous frame (after the loop stood still).
    void restart() { started_ = false; }
    bool vsyncPaces() const { return vsyncPaces_; }

    static constexpr double kMaxFrameSeconds = 0.1;

private:
    // Counts frames in one-second windows; false once they come too fast.
    bool vsyncStillPaces(double now);

    double interval_;
    bool vsyncPaces_;
    bool started_ = false;
    double lastStart_ = 0;
    double nextStart_ = 0;
    // The current window of counting frames while vsync is trusted.
    double probeStart_ = -1;
    int probeFrames_ = 0;
};

}  // namespace hosts::desktop
