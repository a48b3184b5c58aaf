// The frame scaled onto a window's pixels by the processor: each window
// pixel is the bilinear mix of the frame under its centre (as a renderer's
// linear filter gives it, within rounding), in the window's byte order;
// nothing outside the clip is written; and redrawing only what a changed
// box reaches leaves the window exactly as scaling the whole new frame; and
// every vector form of the loops writes the plain form's bytes.
#include "hosts/desktop/FrameScaler.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

namespace {

using engine::Image;
using hosts::PixelRect;
using hosts::desktop::FrameScaler;
using hosts::desktop::ScalerVectors;
using hosts::desktop::SurfacePixels;

// Fills a window before anything is scaled into it, so that pixels the scaler left alone can be
// recognised.
constexpr std::uint8_t kUntouched = 7;

// An opaque picture of random colours. Neighbouring pixels differ widely, so a sample taken one
// pixel off shows up as a large error. The same seed gives the same picture each time.
Image noise(int width, int height, unsigned seed) {
    Image image(width, height);
    std::mt19937 random(seed);
    for (std::size_t i = 0; i < image.pixels.size(); ++i) {
        image.pixels[i] = i % 4 == 3 ? 255 : static_cast<std::uint8_t>(random());
    }
    return image;
}

// A window's pixels in plain memory, four bytes each, with no gap between rows. `surface()` lends
// out a pointer into `pixels`, so it is good only while the window lives and the vector keeps its
// size.
struct Window {
    int width, height;
    bool blueFirst;
    std::vector<std::uint8_t> pixels;

    Window(int w, int h, bool blue)
        : width(w), height(h), blueFirst(blue), pixels(std::size_t(w) * h * 4, kUntouched) {}
    SurfacePixels surface() { return {pixels.data(), width * 4, width, height, blueFirst}; }
    const std::uint8_t* at(int x, int y) const { return &pixels[(std::size_t(y) * width + x) * 4]; }
};

// Channel `c` (R, G, B) of the frame's bilinear sample under window pixel
// (x, y), the frame stretched over `to`.
double expected(const Image& frame, const PixelRect& to, int x, int y, int c) {
    const auto clamped = [](double v, int length) { return std::clamp(v, 0.0, length - 1.0); };
    // Pixel centres are mapped back into the frame. At twice the size, window pixel 1 gives 1.5 /
    // 2 - 0.5 = 0.25, three parts of texel 0 and one of texel 1. Pixel 0 gives -0.25, which is
    // clamped to the edge texel.
    const double fx = clamped((x + 0.5 - to.x) * frame.width / to.width - 0.5, frame.width);
    const double fy = clamped((y + 0.5 - to.y) * frame.height / to.height - 0.5, frame.height);
    // Kept one short of the last column so that `x0 + 1` exists. On the right edge of a 1136 wide
    // frame `fx` is 1135, so `x0` is 1134 and the whole weight falls on its neighbour. The frame
    // must be at least two pixels each way.
    const int x0 = std::min(static_cast<int>(fx), frame.width - 2);
    const int y0 = std::min(static_cast<int>(fy), frame.height - 2);
    const double wx = fx - x0, wy = fy - y0;
    const auto texel = [&](int px, int py) { return double(frame.row(py)[4 * px + c]); };
    const double top = texel(x0, y0) * (1 - wx) + texel(x0 + 1, y0) * wx;
    const double bottom = texel(x0, y0 + 1) * (1 - wx) + texel(x0 + 1, y0 + 1) * wx;
    return top * (1 - wy) + bottom * wy;
}

// `to` is the rectangle the whole frame is stretched over and may reach past the window; `clip` is
// the part of the window that may be written.
struct Placement {
    const char* what;
    int frameWidth, frameHeight, windowWidth, windowHeight;
    PixelRect to, clip;
    bool blueFirst;
};

// Heights are rounded up: at 2560 wide the design is 1442.25 pixels high, so `to` has 1443 and the
// clip cuts off what overflows. The cases cover enlarging and shrinking, both byte orders,
// negative origins and clips that leave bars.
const Placement kPlacements[] = {
    {"the design onto 2560 x 1440, cut a pixel top and bottom",
     1136,
     640,
     2560,
     1440,
     {0, -2, 2560, 1443},
     {0, 0, 2560, 1440},
     true},
    {"twice the design, byte order R G B",
     1136,
     640,
     2272,
     1280,
     {0, 0, 2272, 1280},
     {0, 0, 2272, 1280},
     false},
    {"shrunk into a window smaller than the design",
     1136,
     640,
     800,
     450,
     {0, 0, 800, 451},
     {0, 0, 800, 450},
     true},
    {"framed between bars, overflowing its surface sideways",
     1136,
     640,
     900,
     700,
     {-3, 120, 906, 510},
     {0, 120, 900, 510},
     true},
    {"a window whose rows start off every vector boundary, between bars",
     1136,
     640,
     1203,
     900,
     {3, 113, 1197, 674},
     {5, 113, 1193, 674},
     true},
    {"a backdrop miniature stretched past the window",
     36,
     20,
     600,
     800,
     {-420, 0, 1440, 800},
     {0, 0, 600, 800},
     true},
};

TEST(FrameScaler, EachWindowPixelIsTheBilinearSampleUnderItsCentre) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(p.what);
        const Image frame = noise(p.frameWidth, p.frameHeight, 1);
        Window window(p.windowWidth, p.windowHeight, p.blueFirst);
        FrameScaler scaler;
        // `place` fixes how frame and window correspond; `scale` then takes the box of the frame
        // to redraw, here all of it, and so must report the whole clip as written.
        scaler.place(p.frameWidth, p.frameHeight, p.to, p.clip);
        const PixelRect written =
            scaler.scale(frame, {0, 0, p.frameWidth, p.frameHeight}, p.clip, window.surface());
        EXPECT_EQ(written, p.clip);
        int worst = 0;
        for (int y = 0; y < p.windowHeight; ++y) {
            for (int x = 0; x < p.windowWidth; ++x) {
                const std::uint8_t* pixel = window.at(x, y);
                // The half steps test the pixel's centre, so a pixel beside the clip's edge falls
                // clearly on one side.
                if (!p.clip.contains(x + 0.5, y + 0.5)) {
                    ASSERT_EQ(pixel[0], kUntouched) << "outside the clip at " << x << ", " << y;
                    continue;
                }
                for (int c = 0; c < 3; ++c) {
                    // With blue first the colour bytes run B G R, so red, channel 0, is found at
                    // byte 2.
                    const int at = p.blueFirst ? 2 - c : c;
                    const double want = expected(frame, p.to, x, y, c);
                    worst =
                        std::max(worst, static_cast<int>(std::lround(std::abs(pixel[at] - want))));
                }
            }
        }
        // Seven-bit weights, rounded once across and once down.
        EXPECT_LE(worst, 2);
    }
}

TEST(FrameScaler, RedrawingChangedBoxesGivesTheWholeNewFrame) {
    const PixelRect to{0, -2, 2560, 1443};
    const PixelRect clip{0, 0, 2560, 1440};
    const struct {
        const char* what;
        engine::Canvas::Box box;
    } changes[] = {
        {"a fish in the middle", {500, 300, 563, 341}},
        {"a single pixel", {17, 9, 18, 10}},
        {"the top-left corner", {0, 0, 40, 30}},
        {"the bottom-right corner", {1100, 610, 1136, 640}},
        {"a full-width strip", {0, 200, 1136, 203}},
    };
    const Image before = noise(1136, 640, 2);
    for (const auto& change : changes) {
        SCOPED_TRACE(change.what);
        // The new frame differs from the old one only inside the box, whose right and bottom edges
        // are exclusive.
        Image after = before;
        const Image fresh = noise(1136, 640, 3);
        for (int y = change.box.y0; y < change.box.y1; ++y) {
            std::copy_n(fresh.row(y) + 4 * change.box.x0, 4 * (change.box.x1 - change.box.x0),
                        after.row(y) + 4 * change.box.x0);
        }
        FrameScaler scaler;
        scaler.place(1136, 640, to, clip);
        // `updated` gets the old frame and then only the changed box; `whole` gets the new frame
        // at once.
        Window updated(2560, 1440, true), whole(2560, 1440, true);
        scaler.scale(before, {0, 0, 1136, 640}, clip, updated.surface());
        // A copy from between the two calls, so that the second call's writes can be told from the
        // first's.
        const std::vector<std::uint8_t> old = updated.pixels;
        const PixelRect written = scaler.scale(after, change.box, clip, updated.surface());
        scaler.scale(after, {0, 0, 1136, 640}, clip, whole.surface());
        // The redraw must reach further than the box itself. The single pixel at column 17 covers
        // the centres of window columns 38 to 40, but the bilinear mix carries it into 37 and 41
        // as well.
        EXPECT_EQ(updated.pixels, whole.pixels);
        // What lies outside the rectangle reported written was left alone.
        for (int y = 0; y < 1440; ++y) {
            for (int x = 0; x < 2560; ++x) {
                if (written.contains(x + 0.5, y + 0.5)) continue;
                ASSERT_EQ(std::memcmp(updated.at(x, y), &old[(std::size_t(y) * 2560 + x) * 4], 4),
                          0)
                    << x << ", " << y;
            }
        }
        // Redrawing everything would pass the comparison above, so the area written must also stay
        // under a quarter of the window.
        EXPECT_LT(written.width * written.height, 2560 * 1440 / 4);
    }
}

TEST(FrameScaler, EveryVectorFormWritesThePlainFormsBytes) {
    // A whole window streams past the caches in bands; a box goes through them.
    const engine::Canvas::Box boxes[] = {{0, 0, 1136, 640}, {13, 7, 301, 95}};
    for (const ScalerVectors vectors : {ScalerVectors::Ssse3, ScalerVectors::Avx2}) {
        // A processor that cannot run a form skips it, so on such a machine the test passes
        // without having compared that form.
        if (!hosts::desktop::runs(vectors)) continue;
        SCOPED_TRACE(vectors == ScalerVectors::Avx2 ? "AVX2" : "SSSE3");
        for (const Placement& p : kPlacements) {
            SCOPED_TRACE(p.what);
            const Image frame = noise(p.frameWidth, p.frameHeight, 4);
            // For the 36 x 20 miniature both boxes reach past the frame's edges, so that case is
            // compared too.
            for (const engine::Canvas::Box& box : boxes) {
                Window plain(p.windowWidth, p.windowHeight, p.blueFirst);
                Window vector(p.windowWidth, p.windowHeight, p.blueFirst);
                // Both scalers are told which form to use, where the tests above take the default.
                FrameScaler plainScaler(ScalerVectors::Plain), vectorScaler(vectors);
                plainScaler.place(p.frameWidth, p.frameHeight, p.to, p.clip);
                vectorScaler.place(p.frameWidth, p.frameHeight, p.to, p.clip);
                EXPECT_EQ(plainScaler.scale(frame, box, p.clip, plain.surface()),
                          vectorScaler.scale(frame, box, p.clip, vector.surface()));
                // Both windows began with the same fill, so this also compares the bytes outside
                // the clip. A plain comparison of the vectors keeps pixel values out of the
                // failure message.
                EXPECT_TRUE(plain.pixels == vector.pixels);
            }
        }
    }
}

}  // namespace
