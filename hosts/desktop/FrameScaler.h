#pragma once
// The frame scaled onto a window's own pixels without a GPU: bilinear, as a
// renderer's linear filter samples (pixel centres, edges clamped), with
// seven-bit weights, with the widest vectors the processor has
// (ScalerKernels.h), a whole window in bands of rows on up to four cores.
// Only the window pixels that a changed box of the frame reaches are
// written, so a frame in which a fish moved costs that fish, not the window.
#include <cstdint>
#include <vector>

#include "engine/render/Canvas.h"
#include "engine/render/Image.h"
#include "hosts/desktop/ScalerKernels.h"
#include "hosts/shared/Framing.h"

namespace hosts::desktop {

// A window surface of 32-bit pixels, top row first.
struct SurfacePixels {
    std::uint8_t* pixels = nullptr;
    int pitch = 0;  // bytes from one row to the next
    int width = 0;
    int height = 0;
    // Whether a pixel's bytes are B, G, R, X (the usual X11 and Windows
    // order) rather than the frame's R, G, B, A.
    bool blueFirst = true;
};

class FrameScaler {
public:
    explicit FrameScaler(ScalerVectors vectors = fastestScalerVectors()) : vectors_(vectors) {}

    // A frame of `width` x `height` (at least 2 x 2) stretched over `to`
    // (window pixels; may reach past the window), of which only `clip` is
    // ever written.
    void place(int width, int height, PixelRect to, PixelRect clip);

    // Writes the pixels inside `within` (a part of the clip) that the frame's
    // `changed` box (frame pixels) reaches; the window rectangle written, empty when none.
    PixelRect scale(const engine::Image& frame, engine::Canvas::Box changed,
                    const PixelRect& within, const SurfacePixels& surface);

private:
    // Where each window column (row) of the clip samples: the first of the
    // two frame columns (rows) it mixes and the second one's weight, 0..128.
    struct Tap {
        int first = 0;
        std::int16_t weight = 0;
    };
    static std::vector<Tap> taps(int frameLength, int toStart, int toLength, int clipStart,
                                 int clipLength);
    // The first and one past the last clip index whose taps read any of the
    // frame's [from, to).
    static void reach(const std::vector<Tap>& taps, int from, int to, int& begin, int& end);
    void scaleRows(const engine::Image& frame, int columnBegin, int columnEnd, int rowBegin,
                   int rowEnd, bool stream, const SurfacePixels& surface) const;
    void mixRow(const engine::Image& frame, int row, int columnBegin, int columnEnd, bool blueFirst,
                std::uint8_t* out) const;

    ScalerVectors vectors_;
    int width_ = 0, height_ = 0;
    PixelRect clip_;
    std::vector<Tap> columns_, rows_;
    // The columns' taps as the row loop reads them: first texels, and each
    // pair of weights (128 - w, w) once per channel.
    std::vector<int> firsts_;
    std::vector<std::uint8_t> weights_;
};

}  // namespace hosts::desktop
