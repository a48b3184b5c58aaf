/*
 * Paints sprites into an off-screen canvas and reads the result back as images, as textures and
 * through a second canvas. Scene coordinates count y upwards while image rows count from the top,
 * so most tests fix where a point ends up in each. Others cover blending, clearing, exact alpha,
 * refused sizes, and textures that outlive the shared cache. Teardown empties that cache and the
 * autorelease pool so no picture reaches the next test.
 */
#include "engine/scene/RenderTexture.h"

#include <gtest/gtest.h>

#include "engine/render/ImageCodec.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Sprite.h"
#include "tests/engine/render/TempResources.h"
#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

using testing::solid;
using testing::Texel;
using testing::texelAt;

class RenderTextureTest : public ::testing::Test {
protected:
    void TearDown() override {
        TextureCache::instance().removeAllTextures();
        AutoreleasePool::instance().drain();
    }
};

TEST_F(RenderTextureTest, ABrushAtPointPStampsAtCanvasPointPAndReadsBackUpright) {
    RefPtr<RenderTexture> canvas = RenderTexture::create(6, 4);
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->getContentSize(), Size(6, 4));
    RefPtr<Sprite> brush =
        Sprite::createWithTexture(Texture::create(solid(2, 2, {0, 0, 255, 255})));
    brush->setPosition(2, 1);  // anchor at the centre: covers canvas (1..3) x (0..2)
    canvas->begin();
    canvas->visitNode(*brush);
    canvas->end();

    const Image upright = canvas->newImage();
    // Passing false returns the rows bottom first, so the loop compares row 3 - y here with row y
    // of the upright image.
    const Image bottomFirst = canvas->newImage(false);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 6; ++x) {
            // The brush covers y from 0 to 2 counted upwards, which in a 4-row image counted from
            // the top is rows 2 and 3.
            const bool ink = x >= 1 && x <= 2 && y >= 2;  // the bottom two rows
            EXPECT_EQ(texelAt(upright, x, y)[3], ink ? 255 : 0) << x << "," << y;
            EXPECT_EQ(texelAt(bottomFirst, x, 3 - y), texelAt(upright, x, y));
        }
    }
}

TEST_F(RenderTextureTest, DrawingAccumulatesUntilCleared) {
    RefPtr<RenderTexture> canvas = RenderTexture::create(2, 2);
    RefPtr<Sprite> brush =
        Sprite::createWithTexture(Texture::create(solid(2, 2, {255, 255, 255, 255})));
    brush->setPosition(1, 1);
    brush->setColor(Color3B::black());
    brush->setOpacity(80);
    canvas->begin();
    canvas->visitNode(*brush);
    // The second stroke blends over the first: the remaining 175 of 255 lets part of the first
    // show, and 134.9 rounds to 135.
    canvas->visitNode(*brush);
    canvas->end();
    EXPECT_EQ(texelAt(canvas->newImage(), 0, 0), (Texel{0, 0, 0, 135}));  // 80 + 80 * 175 / 255

    canvas->clear(1, 0, 0, 0.5f);
    // Pixels are stored premultiplied, so full red at half alpha reads back as 128 and not 255.
    // The clear also replaces the ink instead of blending over it.
    EXPECT_EQ(texelAt(canvas->newImage(), 1, 1), (Texel{128, 0, 0, 128}));
    canvas->clear(0, 0, 0, 0);
    EXPECT_EQ(texelAt(canvas->newImage(), 1, 1), Texel{});
}

TEST_F(RenderTextureTest, HitTestReadBackKeepsThePicturesOwnAlpha) {
    // A 4 x 3 piece whose alpha straddles the claiming threshold of 50.
    const std::uint8_t alphas[3][4] = {{0, 50, 51, 255}, {1, 49, 52, 254}, {128, 0, 255, 7}};
    Image picture(4, 3);
    for (int r = 0; r < 3; ++r) {
        // Green is set equal to alpha, which makes each texel a valid premultiplied colour, even
        // where alpha is 0.
        for (int c = 0; c < 4; ++c)
            testing::setTexel(picture, c, r, {0, alphas[r][c], 0, alphas[r][c]});
    }
    RefPtr<Texture> texture = Texture::create(std::move(picture));
    RefPtr<RenderTexture> hitCanvas = RenderTexture::create(4, 3);
    RefPtr<Sprite> probe = Sprite::createWithTexture(texture.get());
    // Half of 3 must stay 1.5. Integer division would give 1, shift the sprite by half a pixel and
    // blend neighbouring alphas together.
    probe->setPosition(4 / 2.0f, 3 / 2.0f);
    hitCanvas->begin();
    hitCanvas->visitNode(*probe);
    hitCanvas->end();
    const Image read = hitCanvas->newImage(true);
    for (int r = 0; r < 3; ++r) {
        // Four bytes per pixel with alpha last: row 1, column 2 reads byte (1 * 4 + 2) * 4 + 3 =
        // 27, which must be 52.
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(read.pixels[(r * 4 + c) * 4 + 3], alphas[r][c]) << r << "," << c;
    }
}

TEST_F(RenderTextureTest, ShowsItsContentsCentredOnItsPosition) {
    RefPtr<RenderTexture> canvas = RenderTexture::create(4, 4);
    RefPtr<Sprite> dot = Sprite::createWithTexture(Texture::create(solid(1, 1, {9, 8, 7, 255})));
    dot->setAnchorPoint({0, 0});
    dot->setPosition(3, 0);  // the bottom-right pixel of the canvas
    // Drawn without begin and end around it; a single visitNode has to work by itself.
    canvas->visitNode(*dot);
    canvas->setPosition(5, 5);  // covers (3..7) x (3..7) of the screen
    Canvas screen(10, 10);
    canvas->visit(screen, Affine::identity());
    // The dot is at canvas column 3, so at screen column 3 + 3 = 6. It is 3 up from the bottom,
    // which is row 10 - 1 - 3 = 6 from the top.
    EXPECT_EQ(testing::pixelAt(screen, 6, 6), (Texel{9, 8, 7, 255}));
    // Bounds count y upwards and enclose only the dot: the transparent rest of the canvas does not
    // count as drawn.
    EXPECT_EQ(screen.drawnBounds(), Rect(6, 3, 1, 1));
}

TEST_F(RenderTextureTest, ThumbnailFromTheCacheShowsTheMatRectangle) {
    RefPtr<RenderTexture> canvas = RenderTexture::create(8, 6);
    canvas->clear(0, 0, 1, 1);
    RefPtr<Sprite> ink = Sprite::createWithTexture(Texture::create(solid(2, 2, {255, 0, 0, 255})));
    ink->setPosition(4, 3);  // the centre of the canvas
    canvas->visitNode(*ink);
    Texture* page = TextureCache::instance().addImage(canvas->newImage(), "IMG20240131084502.jpg");
    ASSERT_EQ(TextureCache::instance().textureForKey("IMG20240131084502.jpg"), page);
    // The mat is 4 x 2 at the centre: origin ((8 - 4) / 2, (6 - 2) / 2).
    RefPtr<Sprite> thumbnail = Sprite::createWithTexture(page, {2, 2, 4, 2});
    thumbnail->setAnchorPoint({0, 0});
    Canvas screen(4, 2);
    thumbnail->visit(screen, Affine::identity());
    for (int x = 0; x < 4; ++x) {
        // The ink spans canvas columns 3 and 4. The mat starts at column 2, so they become
        // thumbnail columns 1 and 2, and the ink fills both rows.
        const Texel expected = x == 1 || x == 2 ? Texel{255, 0, 0, 255} : Texel{0, 0, 255, 255};
        EXPECT_EQ(testing::pixelAt(screen, x, 0), expected) << x;
        EXPECT_EQ(testing::pixelAt(screen, x, 1), expected) << x;
    }
}

TEST_F(RenderTextureTest, ASpriteKeepsShowingItsTextureAfterTheCacheIsEmptied) {
    testing::TempResources resources;
    std::vector<std::uint8_t> png;
    ASSERT_TRUE(encodePng(solid(2, 2, {0, 200, 0, 255}), png));
    resources.write("MainGame/matts.png", png);
    RefPtr<Sprite> mat = Sprite::create("MainGame/matts.png");
    TextureCache::instance().removeAllTextures();
    // Draining drops any reference still pending in the pool, so after this the sprite's own hold
    // on the texture is what keeps the picture alive.
    AutoreleasePool::instance().drain();
    ASSERT_EQ(TextureCache::instance().size(), 0u);
    Canvas screen(2, 2);
    mat->setPosition(1, 1);
    mat->visit(screen, Affine::identity());
    EXPECT_EQ(testing::pixelAt(screen, 1, 1), (Texel{0, 200, 0, 255}));
}

TEST_F(RenderTextureTest, RefusesImpossibleSizes) {
    // Sizes that cannot work give null instead of a broken canvas. The last one has positive sides
    // but would need 10^10 pixels, or 40 GB at four bytes each.
    EXPECT_EQ(RenderTexture::create(0, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(-3, 10), nullptr);
    EXPECT_EQ(RenderTexture::create(100000, 100000), nullptr);
}

}  // namespace
}  // namespace engine
