// The backdrop's miniature: each pixel the colour of its block of the
// frame, softened towards its neighbours, so a sharp edge in the frame
// becomes a gentle ramp and a plain frame stays plain.
#include "hosts/desktop/Backdrop.h"

#include <gtest/gtest.h>

namespace {

using engine::Image;
using hosts::desktop::blurredMiniature;

Image filled(int width, int height, std::uint8_t grey) {
    Image image(width, height);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        image.pixels[i] = image.pixels[i + 1] = image.pixels[i + 2] = grey;
        image.pixels[i + 3] = 255;
    }
    return image;
}

TEST(Backdrop, MiniatureAveragesBlocksAndSoftensEdges) {
    // The design's 1136 x 640 in blocks of 16: 71 x 40, no partial block.
    const Image plain = blurredMiniature(filled(1136, 640, 200), 16);
    ASSERT_EQ(plain.width, 71);
    ASSERT_EQ(plain.height, 40);
    for (std::size_t i = 0; i < plain.pixels.size(); i += 4) {
        ASSERT_EQ(plain.pixels[i], 200);
        ASSERT_EQ(plain.pixels[i + 3], 255);
    }

    // Black left half, white right half, 8 blocks wide; partial blocks at
    // the bottom count only the rows they hold.
    Image split = filled(64, 20, 0);
    for (int y = 0; y < split.height; ++y) {
        for (int x = 32; x < 64; ++x) {
            for (int c = 0; c < 3; ++c) split.row(y)[4 * x + c] = 255;
        }
    }
    const Image small = blurredMiniature(split, 8);
    ASSERT_EQ(small.width, 8);
    ASSERT_EQ(small.height, 3);
    const auto grey = [&](int x, int y) { return small.row(y)[4 * x]; };
    for (int y = 0; y < small.height; ++y) {
        EXPECT_EQ(grey(0, y), 0);
        EXPECT_EQ(grey(2, y), 0);
        EXPECT_EQ(grey(3, y), 85) << "one of three neighbours across the edge is white";
        EXPECT_EQ(grey(4, y), 170);
        EXPECT_EQ(grey(7, y), 255);
        EXPECT_EQ(small.row(y)[4 * 3 + 3], 255) << "opaque";
    }
}

TEST(Backdrop, NothingToShrinkGivesNothing) {
    EXPECT_TRUE(blurredMiniature(Image(), 16).empty());
    EXPECT_TRUE(blurredMiniature(filled(4, 4, 9), 0).empty());
}

}  // namespace
