#pragma once
// The two loops of the frame scaler (FrameScaler.h): in plain C++ and with
// the x86 vectors this processor has, chosen when the program starts. Every
// form gives the same bytes.
#include <cstdint>

namespace hosts::desktop {

enum class ScalerVectors { Plain, Ssse3, Avx2 };

// The widest form this processor runs.
ScalerVectors fastestScalerVectors();
// Whether this processor runs `vectors`.
bool runs(ScalerVectors vectors);

// `count` window pixels across a frame `row` of `texels` (R G B A): pixel i
// mixes texels firsts[i] and firsts[i] + 1 (never fewer than the one
// before) with the weights (128 - w, w) that weights[8 i .. 8 i + 7] holds
// once per channel, and is written in the window's order (B G R X when
// `blueFirst`).
void mixAcross(ScalerVectors vectors, bool blueFirst, const std::uint8_t* row, int texels,
               const int* firsts, const std::uint8_t* weights, int count, std::uint8_t* out);

// `out` = `upper` mixed towards `lower` by weight / 128, byte by byte. With
// `stream`, past the caches: a whole window's pixels are read next by the
// display, not by this process, and writing them through the caches would
// first read every line of them in. finishStreaming() then makes them
// visible to other processes.
void mixDown(ScalerVectors vectors, const std::uint8_t* upper, const std::uint8_t* lower,
             int weight, int bytes, bool stream, std::uint8_t* out);
void finishStreaming(ScalerVectors vectors);

}  // namespace hosts::desktop
