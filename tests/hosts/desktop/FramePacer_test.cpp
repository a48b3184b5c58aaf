// Pacing with a clock the test holds: a timer keeps 60 frames a second
// without bursts after a late frame; vsync is trusted only while it holds
// frames to that rate.
#include "hosts/desktop/FramePacer.h"

#include <gtest/gtest.h>

namespace {

using hosts::desktop::FramePacer;

constexpr double kInterval = 1.0 / 60;

// Runs frames that each take `work` seconds, sleeping as told; returns the
// time the last one began.
double runFrames(FramePacer& pacer, double start, int frames, double work) {
    double now = start;
    for (int i = 0; i < frames; ++i) {
        pacer.beginFrame(now);
        now += work;
        now += pacer.sleepAfterFrame(now);
    }
    return now;
}

TEST(FramePacer, ATimerHoldsSixtyFramesASecond) {
    for (const double work : {0.001, 0.008, 0.016}) {
        FramePacer pacer(kInterval, false);
        const double end = runFrames(pacer, 100, 600, work);
        EXPECT_NEAR(end - 100, 10, kInterval) << "work " << work;
    }
}

TEST(FramePacer, ALateFrameIsNotMadeUpForInABurst) {
    FramePacer pacer(kInterval, false);
    double now = runFrames(pacer, 0, 10, 0.002);
    pacer.beginFrame(now);
    now += 0.5;  // one frame stalls
    EXPECT_EQ(pacer.sleepAfterFrame(now), 0);
    // The next frames are spaced normally again from there.
    EXPECT_NEAR(runFrames(pacer, now, 60, 0.002) - now, 1, 2 * kInterval);
}

TEST(FramePacer, FramesStandForTheTimeBetweenThemWithinALimit) {
    FramePacer pacer(kInterval, false);
    EXPECT_FLOAT_EQ(pacer.beginFrame(5), static_cast<float>(kInterval));
    EXPECT_FLOAT_EQ(pacer.beginFrame(5.02), 0.02f);
    EXPECT_FLOAT_EQ(pacer.beginFrame(9), static_cast<float>(FramePacer::kMaxFrameSeconds));
    pacer.restart();
    EXPECT_FLOAT_EQ(pacer.beginFrame(60), static_cast<float>(kInterval));
}

TEST(FramePacer, VsyncThatHoldsTheRateIsLeftToPace) {
    FramePacer pacer(kInterval, true);
    double now = 0;
    for (int i = 0; i < 300; ++i) {
        pacer.beginFrame(now);
        now += kInterval;  // presenting waited for the display
        EXPECT_EQ(pacer.sleepAfterFrame(now), 0);
    }
    EXPECT_TRUE(pacer.vsyncPaces());
}

TEST(FramePacer, VsyncThatDoesNotWaitHandsOverToTheTimer) {
    FramePacer pacer(kInterval, true);
    const double afterProbe = runFrames(pacer, 0, 2500, 0.0005);
    EXPECT_FALSE(pacer.vsyncPaces());
    EXPECT_NEAR(runFrames(pacer, afterProbe, 120, 0.0005) - afterProbe, 2, 2 * kInterval);
}

}  // namespace
