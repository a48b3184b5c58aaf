#pragma once
// The cross-fade eight pixels at a time, on x86 processors that have AVX2
// (told at run time, so the build still runs on those without): a fade mixes
// every pixel of the screen each frame, and twice the width takes it from
// about 0.33 to 0.2 ms at 1136 x 640. Internal to Canvas.
#include <cstdint>

#include "engine/render/PixelVectors.h"

#if defined(__x86_64__) && defined(__SSE2__) && !defined(BIMO_SCALAR_PIXELS)
#define BIMO_WIDE_FADE 1
#endif

namespace engine::canvas_detail {

#if defined(BIMO_WIDE_FADE)
// Whether this processor runs wideFade.
bool wideFadeRuns();
// fadeSpan's mix on the first count / 8 * 8 pixels; returns how many.
int wideFade(std::uint8_t* d, const std::uint8_t* s, const std::uint8_t* under, int count,
             std::uint32_t k);
#endif

}  // namespace engine::canvas_detail
