/*
 * Draws nine-slice panels from a small gradient picture into canvases and checks the pixels that
 * come out. The fixture writes the picture as a PNG into temporary resources, so panels load it by
 * name like a game asset, and teardown empties the shared texture cache and autorelease pool. The
 * tests then set a preferred size, visit the panel and compare canvas pixels with source texels:
 * corners unscaled, edges stretched along one axis, and nothing drawn when the picture is missing.
 */
#include "engine/scene/NineSliceSprite.h"

#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/ImageCodec.h"
#include "engine/render/TextureCache.h"
#include "tests/engine/render/TempResources.h"
#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

using testing::pixelAt;
using testing::texelAt;

class NineSliceSpriteTest : public ::testing::Test {
protected:
    void SetUp() override {
        std::vector<std::uint8_t> png;
        ASSERT_TRUE(encodePng(testing::gradient(6, 6), png));
        resources_.write("MainGame/empty.png", png);
    }
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
    }
    testing::TempResources resources_;
};

TEST_F(NineSliceSpriteTest, CornersStayUnscaledAndNothingTearsAtAnySize) {
    const Image picture = testing::gradient(6, 6);
    // Starts at the picture's own size, then stretches both axes by differing amounts. With
    // 2-texel borders the middle is 6 - 2 - 2 = 2 texels, which at 125 x 378 must fill 121 x 374
    // pixels.
    for (const Size size : {Size(6, 6), Size(20, 9), Size(7, 30), Size(125, 378)}) {
        RefPtr<NineSliceSprite> panel = NineSliceSprite::create("MainGame/empty.png");
        EXPECT_EQ(panel->getContentSize(), Size(6, 6));
        panel->setPreferredSize(size);
        EXPECT_EQ(panel->getContentSize(), size);
        // Centred on the canvas centre, so the corners fall on whole pixels.
        const int w = int(size.width), h = int(size.height);
        Canvas canvas(w, h);
        panel->setPosition(size.width / 2, size.height / 2);
        panel->visit(canvas, Affine::identity());
        for (int y = 0; y < 2; ++y) {
            for (int x = 0; x < 2; ++x) {
                EXPECT_EQ(pixelAt(canvas, x, y), texelAt(picture, x, y));
                EXPECT_EQ(pixelAt(canvas, w - 2 + x, y), texelAt(picture, 4 + x, y));
                EXPECT_EQ(pixelAt(canvas, x, h - 2 + y), texelAt(picture, x, 4 + y));
                EXPECT_EQ(pixelAt(canvas, w - 2 + x, h - 2 + y), texelAt(picture, 4 + x, 4 + y));
            }
        }
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                // Every source texel is opaque, so a gap between two slices would show as alpha
                // below 255. The assertion ends the test at the first such pixel instead of
                // reporting thousands.
                ASSERT_EQ(pixelAt(canvas, x, y)[3], 255)
                    << size.width << "x" << size.height << " at " << x << "," << y;
            }
        }
    }
}

TEST_F(NineSliceSpriteTest, EdgesStretchAlongTheirSideOnly) {
    const Image picture = testing::gradient(6, 6);
    RefPtr<NineSliceSprite> panel = NineSliceSprite::create("MainGame/empty.png");
    // Width 6 is the picture's own, so only the height stretches.
    panel->setPreferredSize({6, 30});
    panel->setAnchorPoint({0, 0});
    Canvas canvas(6, 30);
    panel->visit(canvas, Affine::identity());
    // The left and right edge columns keep their texels across; the middle
    // rows (texel rows 2 and 3) are spread over 26 rows, blending between them.
    for (const int x : {0, 1, 4, 5}) {
        for (int y = 2; y < 28; ++y) {
            const int red = pixelAt(canvas, x, y)[0];
            // Red grows down the picture. The bounds are rows 1 and 4, one row beyond the
            // stretched pair, which leaves room for blending at the joins with the corners.
            EXPECT_GE(red, texelAt(picture, x, 1)[0]) << x << "," << y;
            EXPECT_LE(red, texelAt(picture, x, 4)[0]) << x << "," << y;
        }
        EXPECT_EQ(pixelAt(canvas, x, 15)[2], 17);  // blue is the same in every texel
    }
}

TEST_F(NineSliceSpriteTest, AMissingPictureIsAnEmptyPlaceholder) {
    RefPtr<NineSliceSprite> panel = NineSliceSprite::create("ScoreView/missing.png");
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->picture(), "ScoreView/missing.png");
    panel->setPreferredSize({8, 8});
    Canvas canvas(8, 8);
    panel->visit(canvas, Affine::identity());
    // An empty rectangle means that no pixel was touched, despite the preferred size of 8 x 8.
    EXPECT_EQ(canvas.drawnBounds(), Rect());
}

}  // namespace
}  // namespace engine
