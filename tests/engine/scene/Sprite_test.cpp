// Sprites: pictures from files, frames and textures, placeholders for
// missing pictures, and where trimmed and rotated frames land on the canvas.
#include "engine/scene/Sprite.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/render/Canvas.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "hosts/headless/HeadlessHost.h"

namespace engine {
namespace {

using hosts::headless::HeadlessHost;
using Pixel = std::array<std::uint8_t, 4>;

// Writes one pixel of four bytes. Rows count from the top, as in the image, unlike sprite
// positions, which count upwards. The caller keeps x and the row within the image.
void put(Image& image, int x, int yFromTop, Pixel p) {
    std::copy(p.begin(), p.end(), image.row(yFromTop) + x * 4);
}
// The counterpart of put, with the same top-down rows.
Pixel at(const Image& image, int x, int yFromTop) {
    const std::uint8_t* p = image.row(yFromTop) + x * 4;
    return {p[0], p[1], p[2], p[3]};
}

constexpr Pixel kRed{255, 0, 0, 255}, kGreen{0, 255, 0, 255}, kBlue{0, 0, 255, 255},
    kWhite{255, 255, 255, 255}, kNone{0, 0, 0, 0};

// Draws `sprite` with its bottom-left at the canvas origin.
Image drawAtOrigin(Sprite* sprite, int width, int height) {
    // The sprite keeps the anchor and position set here, so a test that cares about them must
    // check them first. The canvas is local, and the image is returned by value.
    Canvas canvas(width, height);
    canvas.clear({0, 0, 0, 0});
    sprite->setAnchorPoint({0, 0});
    sprite->setPosition(0, 0);
    sprite->visit(canvas, Affine::identity());
    return canvas.image();
}

TEST(Sprite, AMissingFileGivesAnEmptyPlaceholderThatNamesIt) {
    HeadlessHost host;
    int errors = 0;
    // The comparison adds 1 for an error and 0 for other levels. The sink refers to a local
    // variable, so the previous sink has to be back in place before the test returns.
    log::Sink previous = log::setSink([&](log::Level level, std::string_view, std::string_view) {
        errors += level == log::Level::Error;
    });
    Sprite* placeholder = Sprite::create("comFiles/none.png");
    ASSERT_NE(placeholder, nullptr);
    EXPECT_EQ(placeholder->getContentSize(), Size(0, 0));
    EXPECT_EQ(placeholder->picture(), "comFiles/none.png");
    EXPECT_EQ(placeholder->getTexture(), nullptr);
    // A missing frame name is treated like a missing file: a placeholder that carries the name it
    // was asked for.
    Sprite* frameless = Sprite::createWithSpriteFrameName("nowhere.png");
    EXPECT_EQ(frameless->picture(), "nowhere.png");
    EXPECT_GE(errors, 2) << "each failure is reported";
    RefPtr<Sprite> piece(new Sprite());
    piece->release();  // RefPtr holds the only reference now
    // Unlike the create functions, which give a placeholder, the init call tells its caller about
    // the failure.
    EXPECT_FALSE(piece->initWithFile("comFiles/none.png"));
    EXPECT_EQ(drawAtOrigin(placeholder, 2, 2).pixels, Image(2, 2).pixels) << "draws nothing";
    log::setSink(previous);
}

TEST(Sprite, ChangingThePictureTakesItsTextureAndSize) {
    HeadlessHost host;
    Texture* small = Texture::create(Image(4, 2), "small.png");
    Texture* large = Texture::create(Image(10, 6), "large.png");
    Sprite* sprite = Sprite::createWithTexture(small);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    EXPECT_EQ(sprite->getAnchorPoint(), Vec2(0.5f, 0.5f));
    // The frame shows a 5 x 3 piece of the texture but was cut from an 8 x 5 picture. The sprite
    // takes the uncut size, so trimming does not alter layout.
    SpriteFrame* frame = SpriteFrame::create(large, {2, 2, 5, 3}, false, {}, {8, 5});
    frame->setName("frame.png");
    sprite->setDisplayFrame(frame);
    EXPECT_EQ(sprite->getTexture(), large);
    EXPECT_EQ(sprite->getContentSize(), Size(8, 5));
    EXPECT_EQ(sprite->picture(), "frame.png");
    EXPECT_TRUE(sprite->isFrameDisplayed(frame));
    EXPECT_EQ(sprite->displayFrame(), frame);
    sprite->setTexture(small);
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    // The name follows whatever was set last: a frame's name before, the texture's name now.
    EXPECT_EQ(sprite->picture(), "small.png");
    // A frame made from a texture rectangle shows the same picture again.
    RefPtr<SpriteFrame> copy(sprite->displayFrame());
    // Moves the sprite to another texture first, so that the checks after restoring the copy prove
    // that both size and texture came from it.
    sprite->setTexture(large);
    sprite->setDisplayFrame(copy.get());
    EXPECT_EQ(sprite->getContentSize(), Size(4, 2));
    EXPECT_EQ(sprite->getTexture(), small);
}

TEST(Sprite, InitialisingAgainRestoresThePlainLookButKeepsThePlace) {
    HeadlessHost host;
    Sprite* model = Sprite::createWithTexture(Texture::create(Image(4, 4), "bi1_W.png"));
    model->setPosition(10, 20);
    model->setScale(2);
    model->setColor({255, 0, 0});
    model->setOpacity(0);
    model->setFlipX(true);
    // Starting over resets colour, opacity and flip to their defaults and takes the new picture's
    // size, while position and scale stay as the caller set them.
    model->initWithTexture(Texture::create(Image(6, 2), "bi2_W.png"));
    EXPECT_EQ(model->getColor(), Color3B::white());
    EXPECT_EQ(model->getOpacity(), 255);
    EXPECT_FALSE(model->isFlipX());
    EXPECT_EQ(model->getContentSize(), Size(6, 2));
    EXPECT_EQ(model->picture(), "bi2_W.png");
    EXPECT_EQ(model->getPosition(), Vec2(10, 20));
    EXPECT_EQ(model->getScale(), 2);
}

TEST(Sprite, TrimmedFramesLandWhereTheUntrimmedPictureHadThem) {
    HeadlessHost host;
    // A 4x4 picture trimmed to its painted 2x2 bottom-right quadrant.
    Image atlas(2, 2);
    put(atlas, 0, 0, kRed);
    put(atlas, 1, 0, kGreen);
    put(atlas, 0, 1, kBlue);
    put(atlas, 1, 1, kWhite);
    Texture* texture = Texture::create(atlas, "trim");
    // Centre of the trimmed rect relative to the untrimmed centre: (+1, -1).
    Sprite* sprite = Sprite::createWithSpriteFrame(
        SpriteFrame::create(texture, {0, 0, 2, 2}, false, {1, -1}, {4, 4}));
    EXPECT_EQ(sprite->getContentSize(), Size(4, 4));
    const Image out = drawAtOrigin(sprite, 4, 4);
    // The uncut centre is (2, 2), so the piece's centre is (3, 1) with y upwards. Its 2 x 2 texels
    // then cover columns 2 and 3 and, counted from the top, rows 2 and 3.
    EXPECT_EQ(at(out, 2, 2), kRed);
    EXPECT_EQ(at(out, 3, 2), kGreen);
    EXPECT_EQ(at(out, 2, 3), kBlue);
    EXPECT_EQ(at(out, 3, 3), kWhite);
    // Where the picture was trimmed away, the canvas stays transparent.
    EXPECT_EQ(at(out, 0, 0), kNone);
    EXPECT_EQ(at(out, 1, 3), kNone);
}

TEST(Sprite, RotatedFramesAreTurnedBackUpright) {
    HeadlessHost host;
    // Upright 2 wide x 3 tall: rows (top first) red green / blue white / green red.
    const Pixel upright[3][2] = {{kRed, kGreen}, {kBlue, kWhite}, {kGreen, kRed}};
    // Stored turned 90 degrees clockwise: 3 wide x 2 tall; the upright
    // picture's left column becomes the stored top row, read bottom to top.
    Image stored(3, 2);
    for (int row = 0; row < 3; ++row) {
        // Upright row r, column c goes to stored column 2 - r, row c. The red at the top left ends
        // up at the top right, and the green at the bottom left at the top left.
        for (int col = 0; col < 2; ++col) put(stored, 2 - row, col, upright[row][col]);
    }
    Texture* texture = Texture::create(stored, "atlas");
    // The rectangle is given in upright size, 2 x 3, although the texels occupy 3 x 2 in the
    // texture; the true argument marks the frame as rotated.
    Sprite* sprite =
        Sprite::createWithSpriteFrame(SpriteFrame::create(texture, {0, 0, 2, 3}, true, {}, {2, 3}));
    EXPECT_EQ(sprite->getContentSize(), Size(2, 3));
    const Image out = drawAtOrigin(sprite, 2, 3);
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 2; ++col) {
            EXPECT_EQ(at(out, col, row), upright[row][col]) << "row " << row << " col " << col;
        }
    }
}

TEST(Sprite, FlipsMirrorThePictureInPlace) {
    HeadlessHost host;
    Image pair(2, 2);
    put(pair, 0, 0, kRed);
    put(pair, 1, 0, kGreen);
    put(pair, 0, 1, kBlue);
    put(pair, 1, 1, kWhite);
    Sprite* sprite = Sprite::createWithTexture(Texture::create(pair, "pair"));
    sprite->setFlipX(true);
    Image out = drawAtOrigin(sprite, 2, 2);
    // The anchor is at the left edge, so mirroring about it would push the picture off the canvas.
    // The flip must swap columns inside the same rectangle instead.
    EXPECT_EQ(at(out, 0, 0), kGreen);
    EXPECT_EQ(at(out, 1, 1), kBlue);
    // Switched off again, so the vertical flip is tested alone: blue comes up to the top left and
    // green goes down to the bottom right.
    sprite->setFlipX(false);
    sprite->setFlipY(true);
    out = drawAtOrigin(sprite, 2, 2);
    EXPECT_EQ(at(out, 0, 0), kBlue);
    EXPECT_EQ(at(out, 1, 1), kGreen);
}

// Two opaque tiles edge to edge, moved by half a unit: drawn as placed, the
// texel column where they meet is only partly covered; drawn at whole units
// it is covered, and a sprite that is scaled is drawn as placed either way.
TEST(Sprite, SnappingToWholeUnitsCoversTheSeamOfTilesMovedByHalves) {
    HeadlessHost host;
    Image solid(4, 2);
    for (int x = 0; x < 4; ++x)
        for (int y = 0; y < 2; ++y) put(solid, x, y, kWhite);
    const auto seamAlpha = [&](bool snap, float scale) {
        // Nine columns, because two 4-wide tiles starting at 0.5 reach 8.5.
        Canvas canvas(9, 2);
        canvas.clear({0, 0, 0, 0});
        // The tiles meet at 4.5, in the middle of column 4. Each covers half of it, and blending
        // one half over the other gives about 0.5 + 0.5 * 0.5 = 0.75, not 1. Snapping moves both
        // the same way, to 0 and 4 or to 1 and 5, and either way one tile covers the column fully.
        for (const float left : {0.5f, 4.5f}) {
            Sprite* tile = Sprite::createWithTexture(Texture::create(solid));
            tile->setSnapsToWholeUnits(snap);
            tile->setAnchorPoint({0, 0});
            tile->setScale(scale);
            tile->setPosition(left, 0);
            tile->visit(canvas, Affine::identity());
        }
        return at(canvas.image(), 4, 0)[3];
    };
    EXPECT_FALSE(Sprite::create()->snapsToWholeUnits()) << "off by default";
    EXPECT_LT(seamAlpha(false, 1), 255);
    EXPECT_EQ(seamAlpha(true, 1), 255);
    // At scale 1.01 the edges would not fall on whole units anyway, so the setting must make no
    // difference.
    EXPECT_EQ(seamAlpha(true, 1.01f), seamAlpha(false, 1.01f));
}

TEST(Sprite, FramesByNameComeFromTheFrameCache) {
    HeadlessHost host;
    Texture* atlas = Texture::create(Image(6, 3), "StartView/atlas.png");
    SpriteFrameCache::instance().addSpriteFrame(
        SpriteFrame::create(atlas, {3, 0, 3, 3}, false, {}, {3, 3}), "rightYu1.png");
    Sprite* fish = Sprite::createWithSpriteFrameName("rightYu1.png");
    EXPECT_EQ(fish->picture(), "rightYu1.png");
    EXPECT_EQ(fish->getTexture(), atlas);
    // The rectangle is the right half of the 6 x 3 atlas, so the sprite shares the whole texture
    // and displays only its own part.
    EXPECT_EQ(fish->getTextureRect(), Rect(3, 0, 3, 3));
    // The sprite exists but was never added to a parent, and the host searches only the stage.
    EXPECT_EQ(host.findByPicture("rightYu1.png"), nullptr) << "not on the stage";
}

TEST(Sprite, TintIsColourTimesOpacityPremultiplied) {
    HeadlessHost host;
    Image white(1, 1);
    put(white, 0, 0, kWhite);
    Sprite* sprite = Sprite::createWithTexture(Texture::create(white, "white"));
    sprite->setColor({255, 0, 0});
    sprite->setOpacity(128);
    const Pixel p = at(drawAtOrigin(sprite, 1, 1), 0, 0);
    // Premultiplied, red is scaled together with alpha: 255 * 128 / 255 = 128. Stored straight it
    // would still be 255. The tolerance of 1 allows for rounding.
    EXPECT_NEAR(p[0], 128, 1);
    EXPECT_EQ(p[1], 0);
    EXPECT_EQ(p[2], 0);
    EXPECT_NEAR(p[3], 128, 1);
}

}  // namespace
}  // namespace engine
