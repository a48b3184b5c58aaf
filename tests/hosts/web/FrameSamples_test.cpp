/*
 * Checks that frame timings are kept in order up to a fixed cap, and that taking them as JSON text
 * empties the store.
 */
#include "hosts/web/FrameSamples.h"

#include <gtest/gtest.h>

#include <string>

namespace {

using hosts::web::FrameSample;
using hosts::web::FrameSamples;

// bench/web/web_bench.mjs reads this with JSON.parse.
TEST(FrameSamples, TakeGivesTheFramesInOrderAsJsonAndForgetsThem) {
    FrameSamples samples;
    EXPECT_EQ(samples.take(), "[]");
    samples.add({0.125, 2.5, 0.375, 1});
    samples.add({0.000001, 12.75, 0, 0});
    EXPECT_EQ(samples.take(), "[[0.125000,2.500000,0.375000,1],[0.000001,12.750000,0.000000,0]]");
    EXPECT_EQ(samples.take(), "[]");
}

TEST(FrameSamples, APageLeftInBenchModeStopsKeepingFramesAtTheCap) {
    FrameSamples samples;
    for (std::size_t i = 0; i < FrameSamples::kMostFrames + 10; ++i) samples.add({1, 1, 1, 1});
    const std::string all = samples.take();
    std::size_t frames = 0;
    // Each frame starts with "[1." and the outer bracket does not, so every match is one frame.
    for (std::size_t at = all.find("[1."); at != std::string::npos; at = all.find("[1.", at + 1)) {
        ++frames;
    }
    EXPECT_EQ(frames, FrameSamples::kMostFrames);
    // Taking the frames also makes room again after the cap was reached.
    samples.add({1, 1, 1, 1});
    EXPECT_EQ(samples.take(), "[[1.000000,1.000000,1.000000,1]]");
}

}  // namespace
