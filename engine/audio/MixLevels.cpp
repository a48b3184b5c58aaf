#include "engine/audio/MixLevels.h"

#include <cmath>

namespace engine {

float finishMixSample(float sum) {
    const float scaled = sum * kMixHeadroom;
    const float size = std::fabs(scaled);
    if (size <= kLimiterKnee) return scaled;
    // Slope 1 where it starts, then ever flatter toward full scale.
    constexpr float room = 1.0f - kLimiterKnee;
    const float over = size - kLimiterKnee;
    return std::copysign(kLimiterKnee + room * over / (over + room), scaled);
}

void finishMix(float* samples, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i) samples[i] = finishMixSample(samples[i]);
}

}  // namespace engine
