#pragma once
// The last stage of every backend's mix, the same on each, so that music
// and effects together never clip. The sum of all that sounds (at the
// game's volumes) is scaled by kMixHeadroom, and what still rises past
// kLimiterKnee when many sounds pile up is bent softly toward full scale.
//
// The generated resources are levelled for this: the loudest effect over
// the loudest moment of any music track stays under the knee, so with one
// effect at a time the limiter never acts and colours nothing.
#include <cstddef>

namespace engine {

inline constexpr float kMixHeadroom = 0.75f;
inline constexpr float kLimiterKnee = 0.9f;

// One sample of the summed mix, either sign, as the device gets it: the
// headroom, then the identity up to the knee and above it a curve of slope
// 1 at the knee that approaches full scale and never passes it.
float finishMixSample(float sum);
void finishMix(float* samples, std::size_t count);

}  // namespace engine
