// The last stage of every backend's mix: headroom, then a limiter that
// leaves everything under its knee alone and bends the rest smoothly
// below full scale, however many sounds pile up.
#include "engine/audio/MixLevels.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

using engine::finishMixSample;
using engine::kLimiterKnee;
using engine::kMixHeadroom;

TEST(MixLevels, UnderTheKneeOnlyTheHeadroomActs) {
    for (float sum : {0.0f, 0.1f, -0.5f, kLimiterKnee / kMixHeadroom, -kLimiterKnee / kMixHeadroom})
        EXPECT_FLOAT_EQ(finishMixSample(sum), sum * kMixHeadroom) << sum;
}

TEST(MixLevels, ALoudPileStaysBelowFullScaleWithoutJumps) {
    float previous = finishMixSample(0);
    for (float sum = 0.0f; sum <= 8.0f; sum += 0.001f) {
        const float out = finishMixSample(sum);
        EXPECT_LT(out, 1.0f) << sum;
        EXPECT_GE(out, previous) << sum;
        // Never steeper than the headroom itself: no corner at the knee.
        EXPECT_LE(out - previous, 0.001f * kMixHeadroom * 1.001f) << sum;
        EXPECT_FLOAT_EQ(finishMixSample(-sum), -out);
        previous = out;
    }
}

}  // namespace
