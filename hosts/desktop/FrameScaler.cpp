/*
 * Scales a frame onto window pixels from two tables built beforehand, one entry for each clip
 * column and one for each clip row. place() has to run first: it fixes the frame size and the clip
 * and fills the tables, and scale() writes nothing for a frame of another size. scale() turns the
 * changed box into a range of table entries, narrows it to the permitted area and hands the rows
 * to scaleRows(), on several threads when the area is large. There frame rows are mixed across
 * into two buffers, which are then mixed down into the surface.
 */
#include "hosts/desktop/FrameScaler.h"

#if defined(__linux__)
#include <sched.h>
#endif

#include <algorithm>
#include <cmath>
#include <cstring>
#include <thread>
#include <utility>

#include "hosts/desktop/ScalerKernels.h"

namespace hosts::desktop {
namespace {

constexpr int kOne = 128;  // the weight of the second sample when it alone counts
// From this many window pixels on, a scale is shared between cores (at most
// kMostBands) and streamed past the caches; fewer take one core.
constexpr long kPixelsPerBand = 512 * 1024;
constexpr int kMostBands = 4;

// The cores this process may run on (a process pinned to one gets one).
int cores() {
#if defined(__linux__)
    // The affinity mask counts only the cores open to this process; if the call fails, the
    // machine's count below serves.
    cpu_set_t allowed;
    if (sched_getaffinity(0, sizeof allowed, &allowed) == 0)
        return std::max(1, CPU_COUNT(&allowed));
#endif
    // hardware_concurrency() may return 0 when the count is unknown, which becomes one core.
    return static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
}

// Rectangles that do not overlap give a width or height of 0, never a negative one.
PixelRect intersect(const PixelRect& a, const PixelRect& b) {
    const int x0 = std::max(a.x, b.x), y0 = std::max(a.y, b.y);
    const int x1 = std::min(a.x + a.width, b.x + b.width);
    const int y1 = std::min(a.y + a.height, b.y + b.height);
    return {x0, y0, std::max(0, x1 - x0), std::max(0, y1 - y0)};
}

}  // namespace

// Needs a frameLength of at least 2, so that first and first + 1 are both inside the frame. Four
// frame columns over eight window columns give a step of 0.5: column 1 has its centre at 0.25, so
// it takes first 0 with weight 32.
std::vector<FrameScaler::Tap> FrameScaler::taps(int frameLength, int toStart, int toLength,
                                                int clipStart, int clipLength) {
    std::vector<Tap> out(static_cast<std::size_t>(std::max(0, clipLength)));
    const double step = static_cast<double>(frameLength) / toLength;
    for (int i = 0; i < clipLength; ++i) {
        // The frame point under the window pixel's centre.
        const double centre = (clipStart + i + 0.5 - toStart) * step - 0.5;
        int first = static_cast<int>(std::floor(centre));
        double fraction = centre - first;
        // Before the first sample's centre the edge sample counts alone: in the 4 to 8 case column
        // 0 lands on -0.25 and becomes first 0, weight 0.
        if (first < 0) first = 0, fraction = 0;
        // At the far edge the pair moves back by one and its second sample takes the full weight:
        // 3.25 in a frame of 4 becomes first 2, weight 128, so index 4 is never read.
        if (first > frameLength - 2) first = frameLength - 2, fraction = 1;
        out[i] = {first, static_cast<std::int16_t>(std::lround(fraction * kOne))};
    }
    return out;
}

// Binary search works because the firsts never decrease along the clip. With firsts 0 0 0 1 1 2 2
// 2, a change in [1, 2) gives begin 0 and end 5. A second sample of weight 0 still counts as read,
// so the range may be slightly too wide but not too narrow.
void FrameScaler::reach(const std::vector<Tap>& taps, int from, int to, int& begin, int& end) {
    begin =
        static_cast<int>(std::partition_point(taps.begin(), taps.end(),
                                              [from](const Tap& t) { return t.first + 1 < from; }) -
                         taps.begin());
    end = static_cast<int>(std::partition_point(taps.begin(), taps.end(),
                                                [to](const Tap& t) { return t.first < to; }) -
                           taps.begin());
}

void FrameScaler::place(int width, int height, PixelRect to, PixelRect clip) {
    width_ = width;
    height_ = height;
    clip_ = intersect(clip, to);
    // An empty clip makes both tables empty and scale() return early, so taps() computes no entry
    // for a frame too small to hold a pair.
    if (width < 2 || height < 2 || to.empty()) clip_ = {};
    columns_ = taps(width, to.x, to.width, clip_.x, clip_.width);
    rows_ = taps(height, to.y, to.height, clip_.y, clip_.height);
    firsts_.clear();
    weights_.clear();
    for (const Tap& tap : columns_) {
        firsts_.push_back(tap.first);
        // The same pair is stored four times, eight bytes a column, so that a vector load lines up
        // with the four channels of a pixel.
        for (int c = 0; c < 4; ++c) {
            weights_.push_back(static_cast<std::uint8_t>(kOne - tap.weight));
            weights_.push_back(static_cast<std::uint8_t>(tap.weight));
        }
    }
}

// Output starts at out[0] for columnBegin, so the row buffers hold just the columns being written.
void FrameScaler::mixRow(const engine::Image& frame, int row, int columnBegin, int columnEnd,
                         bool blueFirst, std::uint8_t* out) const {
    mixAcross(vectors_, blueFirst, frame.row(row), frame.width, firsts_.data() + columnBegin,
              weights_.data() + 8 * static_cast<std::size_t>(columnBegin), columnEnd - columnBegin,
              out);
}

void FrameScaler::scaleRows(const engine::Image& frame, int columnBegin, int columnEnd,
                            int rowBegin, int rowEnd, bool stream,
                            const SurfacePixels& surface) const {
    const std::size_t bytes = static_cast<std::size_t>(columnEnd - columnBegin) * 4;
    // Frame rows already mixed across, for the window rows between them.
    std::vector<std::uint8_t> upper(bytes), lower(bytes);
    // No frame row is -1, so both buffers start out as holding nothing.
    int upperRow = -1, lowerRow = -1;
    for (int r = rowBegin; r < rowEnd; ++r) {
        const Tap& tap = rows_[static_cast<std::size_t>(r)];
        if (upperRow != tap.first) {
            // One frame row further down, the old lower row is the new upper one. Swapping the
            // buffers saves mixing it again; when enlarging, several window rows share the same
            // pair.
            if (lowerRow == tap.first) {
                std::swap(upper, lower);
                std::swap(upperRow, lowerRow);
            } else {
                mixRow(frame, tap.first, columnBegin, columnEnd, surface.blueFirst, upper.data());
                upperRow = tap.first;
            }
        }
        // With weight 0 the lower row does not count and is not mixed.
        if (tap.weight > 0 && lowerRow != tap.first + 1) {
            mixRow(frame, tap.first + 1, columnBegin, columnEnd, surface.blueFirst, lower.data());
            lowerRow = tap.first + 1;
        }
        std::uint8_t* out = surface.pixels + static_cast<std::size_t>(clip_.y + r) * surface.pitch +
                            static_cast<std::size_t>(clip_.x + columnBegin) * 4;
        if (tap.weight == 0 || tap.weight == kOne) {
            const std::uint8_t* only = tap.weight == 0 ? upper.data() : lower.data();
            // Mixing a row with itself copies it exactly, and can stream.
            if (stream) {
                mixDown(vectors_, only, only, 0, static_cast<int>(bytes), true, out);
            } else {
                std::memcpy(out, only, bytes);
            }
        } else {
            mixDown(vectors_, upper.data(), lower.data(), tap.weight, static_cast<int>(bytes),
                    stream, out);
        }
    }
    // The fence acts on the calling thread's own stores, so each band issues it itself, before its
    // thread is joined.
    if (stream) finishStreaming(vectors_);
}

PixelRect FrameScaler::scale(const engine::Image& frame, engine::Canvas::Box changed,
                             const PixelRect& within, const SurfacePixels& surface) {
    if (frame.width != width_ || frame.height != height_ || clip_.empty()) return {};
    // The surface bounds are applied here again, so a clip larger than the current surface cannot
    // lead to writes outside it.
    const PixelRect area =
        intersect(intersect(within, clip_), {0, 0, surface.width, surface.height});
    int columnBegin = 0, columnEnd = 0, rowBegin = 0, rowEnd = 0;
    reach(columns_, changed.x0, changed.x1, columnBegin, columnEnd);
    reach(rows_, changed.y0, changed.y1, rowBegin, rowEnd);
    // Table indexes count from the clip's corner while the area is in window pixels, hence the
    // subtraction.
    columnBegin = std::max(columnBegin, area.x - clip_.x);
    columnEnd = std::min(columnEnd, area.x + area.width - clip_.x);
    rowBegin = std::max(rowBegin, area.y - clip_.y);
    rowEnd = std::min(rowEnd, area.y + area.height - clip_.y);
    if (columnBegin >= columnEnd || rowBegin >= rowEnd) return {};

    // A whole window's worth (a fade, a new screen) is shared between cores
    // in bands of rows; a fish's box is not worth starting a thread for.
    const int count = columnEnd - columnBegin;
    const long pixels = static_cast<long>(count) * (rowEnd - rowBegin);
    // 1136 x 640 is 727040 pixels and streams; 640 x 480 is 307200 and stays on this thread.
    const bool stream = pixels >= kPixelsPerBand;
    const int bands = stream ? std::min<int>(kMostBands, cores()) : 1;
    std::vector<std::thread> helpers;
    for (int band = 1; band < bands; ++band) {
        // The band number is captured by value because the loop goes on changing it; the rest is
        // shared by reference and outlives the threads, which are joined below. Bands meet without
        // gap or overlap: ten rows in four bands split at 2, 5 and 7.
        helpers.emplace_back([&, band] {
            scaleRows(frame, columnBegin, columnEnd, rowBegin + (rowEnd - rowBegin) * band / bands,
                      rowBegin + (rowEnd - rowBegin) * (band + 1) / bands, stream, surface);
        });
    }
    scaleRows(frame, columnBegin, columnEnd, rowBegin, rowBegin + (rowEnd - rowBegin) / bands,
              stream, surface);
    // The pixels are complete only after the joins, so the rectangle is returned after them.
    for (std::thread& helper : helpers) helper.join();
    return {clip_.x + columnBegin, clip_.y + rowBegin, count, rowEnd - rowBegin};
}

}  // namespace hosts::desktop
