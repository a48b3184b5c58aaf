// The presented frame and the touch mapping agree: the rectangle the frame
// is drawn into covers the drawable, and its corners are the design area's
// corners as the director maps window pixels back.
#include "hosts/desktop/CoverFit.h"

#include <gtest/gtest.h>

#include "engine/runtime/Director.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

using engine::Size;
using engine::Vec2;
using hosts::desktop::coverDestination;
using hosts::desktop::PixelRect;

struct Case {
    Size design, drawable;
    PixelRect expected;
};

TEST(CoverFit, FillsTheDrawableCentredWithTheOverflowCut) {
    const Case cases[] = {
        {{1136, 640}, {1136, 640}, {0, 0, 1136, 640}},
        {{1136, 640}, {2272, 1280}, {0, 0, 2272, 1280}},
        // Taller than the design: the sides are cut.
        {{1136, 640}, {800, 600}, {-133, 0, 1066, 600}},
        {{1024, 768}, {1136, 640}, {0, -106, 1136, 852}},
        // Wider: top and bottom are cut.
        {{1136, 640}, {1600, 640}, {0, -131, 1600, 902}},
        {{1024, 768}, {768, 1024}, {-299, 0, 1366, 1024}},
    };
    for (const Case& c : cases) {
        const PixelRect to = coverDestination(c.design, c.drawable);
        EXPECT_EQ(to.x, c.expected.x);
        EXPECT_EQ(to.y, c.expected.y);
        EXPECT_EQ(to.width, c.expected.width);
        EXPECT_EQ(to.height, c.expected.height);
        // No bars anywhere, and the cut is the same on both sides.
        EXPECT_LE(to.x, 0);
        EXPECT_LE(to.y, 0);
        EXPECT_GE(to.x + to.width, c.drawable.width);
        EXPECT_GE(to.y + to.height, c.drawable.height);
        EXPECT_LE(std::abs(to.x + to.width - c.drawable.width + to.x), 1);
        EXPECT_LE(std::abs(to.y + to.height - c.drawable.height + to.y), 1);
    }
}

TEST(CoverFit, ItsCornersAreWhereTheDirectorMapsTheDesignCorners) {
    hosts::headless::HeadlessHost host;
    engine::Director& director = engine::Director::instance();
    const Size sizes[][2] = {
        {{1136, 640}, {800, 600}},
        {{1136, 640}, {2880, 1800}},
        {{1024, 768}, {1366, 768}},
        {{1024, 768}, {600, 900}},
    };
    for (const auto& [design, drawable] : sizes) {
        director.setDesignResolutionSize(design.width, design.height);
        director.setFrameSize(drawable);
        const PixelRect to = coverDestination(design, drawable);
        const Vec2 topLeft =
            director.convertToDesign({static_cast<float>(to.x), static_cast<float>(to.y)});
        const Vec2 bottomRight = director.convertToDesign(
            {static_cast<float>(to.x + to.width), static_cast<float>(to.y + to.height)});
        // Rounding outwards moves an edge by under a pixel.
        const float unit = 1 / director.fitScale();
        EXPECT_NEAR(topLeft.x, 0, unit);
        EXPECT_NEAR(topLeft.y, design.height, unit);
        EXPECT_NEAR(bottomRight.x, design.width, unit);
        EXPECT_NEAR(bottomRight.y, 0, unit);
    }
}

TEST(CoverFit, NothingToShowGivesAnEmptyRectangle) {
    for (const auto& [design, drawable] :
         {std::pair{Size{0, 0}, Size{800, 600}}, std::pair{Size{1136, 640}, Size{0, 600}}}) {
        const PixelRect to = coverDestination(design, drawable);
        EXPECT_EQ(to.width, 0);
        EXPECT_EQ(to.height, 0);
    }
}

}  // namespace
