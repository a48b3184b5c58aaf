// Where the hosts put the game: on screens of every shape the surface the
// engine fills keeps the design's shape closely enough that the cover fit
// cuts at most kMostCutPerSide off any side (nothing at all on a screen of
// another shape), it is the largest such part of the safe area and centred
// there, and the backdrop covers the rest.
#include "hosts/shared/Framing.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "engine/runtime/Director.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

using engine::Size;
using hosts::frameGame;
using hosts::Framing;
using hosts::PixelRect;

constexpr Size kPhone{1136, 640};
constexpr Size kTablet{1024, 768};

struct Case {
    const char* screen;  // what it stands for, in CSS pixels x device pixel ratio
    Size design;
    Size pixels;
    PixelRect safe;  // empty: the whole screen
    PixelRect expected;
};

const Case kCases[] = {
    {"844 x 390 x 3, a 19.5:9 phone", kPhone, {2532, 1170}, {}, {228, 0, 2076, 1170}},
    {"the same phone, notch and home bar",
     kPhone,
     {2532, 1170},
     {141, 0, 2250, 1107},
     {284, 0, 1964, 1107}},
    {"932 x 430 x 3", kPhone, {2796, 1290}, {}, {253, 0, 2289, 1290}},
    {"740 x 360 x 2", kPhone, {1480, 720}, {}, {101, 0, 1278, 720}},
    {"1280 x 800 x 2, a 16:10 tablet", kPhone, {2560, 1600}, {}, {0, 79, 2560, 1442}},
    {"1280 x 800 x 2 on the iPad design", kTablet, {2560, 1600}, {}, {213, 0, 2133, 1600}},
    {"1024 x 768 x 2, an iPad", kTablet, {2048, 1536}, {}, {0, 0, 2048, 1536}},
    {"1180 x 820 x 2", kTablet, {2360, 1640}, {}, {87, 0, 2186, 1640}},
    {"1366 x 1024 x 2", kTablet, {2732, 2048}, {}, {0, 0, 2732, 2048}},
    {"2000 x 600, a wide window", kPhone, {2000, 600}, {}, {467, 0, 1065, 600}},
    {"600 x 800, a tall window", kPhone, {600, 800}, {}, {0, 231, 600, 338}},
    {"1920 x 1080, 16:9 within the tolerance", kPhone, {1920, 1080}, {}, {0, 0, 1920, 1080}},
    {"1136 x 640, the design itself", kPhone, {1136, 640}, {}, {0, 0, 1136, 640}},
    {"390 x 844 x 3, a phone held upright", kPhone, {1170, 2532}, {}, {0, 936, 1170, 659}},
};

TEST(Framing, SurfaceKeepsTheDesignShapeCentredInTheSafeArea) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.screen);
        const PixelRect safe = c.safe.empty() ? PixelRect{0, 0, static_cast<int>(c.pixels.width),
                                                          static_cast<int>(c.pixels.height)}
                                              : c.safe;
        const Framing framing = frameGame(c.design, c.pixels, safe);
        const PixelRect& s = framing.surface;
        EXPECT_EQ(s, c.expected) << s.x << ", " << s.y << ", " << s.width << ", " << s.height;
        EXPECT_GE(s.x, safe.x);
        EXPECT_GE(s.y, safe.y);
        EXPECT_LE(s.x + s.width, safe.x + safe.width);
        EXPECT_LE(s.y + s.height, safe.y + safe.height);
        EXPECT_LE(std::abs((s.x - safe.x) - (safe.x + safe.width - s.x - s.width)), 1);
        EXPECT_LE(std::abs((s.y - safe.y) - (safe.y + safe.height - s.y - s.height)), 1);
        // The largest: it fills the safe area's width or its height.
        EXPECT_TRUE(s.width == safe.width || s.height == safe.height);
        // What the cover fit cuts off each side, as a share of the design.
        const double scale = std::max(s.width / c.design.width, s.height / c.design.height);
        EXPECT_LE((1 - s.width / (c.design.width * scale)) / 2, hosts::kMostCutPerSide + 1e-9);
        EXPECT_LE((1 - s.height / (c.design.height * scale)) / 2, hosts::kMostCutPerSide + 1e-9);

        EXPECT_EQ(framing.hasBars, !(s == PixelRect{0, 0, static_cast<int>(c.pixels.width),
                                                    static_cast<int>(c.pixels.height)}));
        const PixelRect& b = framing.backdrop;
        EXPECT_LE(b.x, 0);
        EXPECT_LE(b.y, 0);
        EXPECT_GE(b.x + b.width, c.pixels.width);
        EXPECT_GE(b.y + b.height, c.pixels.height);
        // The design's shape, around the surface's centre.
        EXPECT_NEAR(b.width / c.design.width, b.height / c.design.height, 2 / c.design.height);
        EXPECT_LE(std::abs(2 * b.x + b.width - 2 * s.x - s.width), 2);
        EXPECT_LE(std::abs(2 * b.y + b.height - 2 * s.y - s.height), 2);
    }
}

TEST(Framing, AScreenOfNoShapeYetIsTheSurfaceWhole) {
    const PixelRect all{0, 0, 800, 600};
    for (const Framing& framing :
         {frameGame({0, 0}, {800, 600}), frameGame(kPhone, {800, 600}, {900, 0, 10, 10}),
          frameGame(kPhone, {0, 0})}) {
        EXPECT_FALSE(framing.hasBars);
    }
    EXPECT_EQ(frameGame({0, 0}, {800, 600}).surface, all) << "before the game sets its design";
    // A safe area reaching past the screen is cut to it.
    EXPECT_EQ(frameGame(kTablet, {800, 600}, {-50, -50, 900, 700}).surface, all);
}

// The director, handed the surface, maps its corners to the design's
// corners but for the sliver the tolerance lets it cut.
TEST(Framing, TheDirectorOnTheSurfaceSeesAllOfTheDesign) {
    hosts::headless::HeadlessHost host;
    engine::Director& director = engine::Director::instance();
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.screen);
        const PixelRect s = frameGame(c.design, c.pixels).surface;
        director.setDesignResolutionSize(c.design.width, c.design.height);
        director.setFrameSize({static_cast<float>(s.width), static_cast<float>(s.height)});
        const engine::Vec2 topLeft = director.convertToDesign({0, 0});
        const engine::Vec2 bottomRight =
            director.convertToDesign({static_cast<float>(s.width), static_cast<float>(s.height)});
        const float cutX = c.design.width * hosts::kMostCutPerSide + 0.01f;
        const float cutY = c.design.height * hosts::kMostCutPerSide + 0.01f;
        // A whole-pixel surface may miss the design's shape by a sliver of
        // a pixel beyond the design.
        constexpr float kSliver = 1e-3f;
        EXPECT_GE(topLeft.x, -kSliver);
        EXPECT_LE(topLeft.x, cutX);
        EXPECT_LE(topLeft.y, c.design.height + kSliver);
        EXPECT_GE(topLeft.y, c.design.height - cutY);
        EXPECT_LE(bottomRight.x, c.design.width + kSliver);
        EXPECT_GE(bottomRight.x, c.design.width - cutX);
        EXPECT_GE(bottomRight.y, -kSliver);
        EXPECT_LE(bottomRight.y, cutY);
    }
}

}  // namespace
