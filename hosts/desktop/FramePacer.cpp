#include "hosts/desktop/FramePacer.h"

#include <algorithm>

#include "engine/core/Log.h"

namespace hosts::desktop {

FramePacer::FramePacer(double interval, bool vsyncPaces)
    : interval_(interval > 0 ? interval : 1.0 / 60), vsyncPaces_(vsyncPaces) {}

float FramePacer::beginFrame(double now) {
    const double seconds =
        started_ ? std::clamp(now - lastStart_, 0.0, kMaxFrameSeconds) : interval_;
    if (!started_) nextStart_ = now;
    started_ = true;
    lastStart_ = now;
    return static_cast<float>(seconds);
}

bool FramePacer::vsyncStillPaces(double now) {
    if (probeStart_ < 0) probeStart_ = now;
    ++probeFrames_;
    const double probed = now - probeStart_;
    if (probed < 1) return true;
    // A fifth over the rate: presenting does not wait for the display.
    if (probeFrames_ <= probed / interval_ * 1.2) {
        probeStart_ = now;
        probeFrames_ = 0;
        return true;
    }
    engine::log::info("DESKTOP", "the display does not pace the frames; a timer does");
    return false;
}

double FramePacer::sleepAfterFrame(double now) {
    if (vsyncPaces_) {
        vsyncPaces_ = vsyncStillPaces(now);
        if (vsyncPaces_) {
            // Where a timer would take over from.
            nextStart_ = now;
            return 0;
        }
    }
    nextStart_ += interval_;
    // Late frames are not made up for in a burst.
    if (nextStart_ < now) nextStart_ = now;
    return nextStart_ - now;
}

}  // namespace hosts::desktop
