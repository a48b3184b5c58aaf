#include "engine/render/Canvas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

using testing::gradient;
using testing::pixelAt;
using testing::solid;
using testing::Texel;
using testing::texelAt;

constexpr Color4F kWhite{1, 1, 1, 1};

class CanvasTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
    RefPtr<Texture> picture_ = Texture::create(gradient(4, 4));
    Rect all_{0, 0, 4, 4};
};

// The 4 x 4 picture placed with its bottom-left at canvas point (x, y).
Affine at(float x, float y) { return Affine::translation(x, y); }

TEST_F(CanvasTest, WholeUnitPlacementCopiesEveryTexel) {
    Canvas canvas(8, 8);
    canvas.drawTexture(*picture_, all_, at(3, 2), kWhite);
    // Bottom-left at canvas (3, 2): texel row 0 (top) lands on image row 8 - 2 - 4 = 2.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixelAt(canvas, 3 + x, 2 + y), texelAt(picture_->image(), x, y))
                << x << "," << y;
        }
    }
    EXPECT_EQ(pixelAt(canvas, 2, 2), (Texel{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(canvas, 7, 2), (Texel{0, 0, 0, 0}));
    EXPECT_EQ(pixelAt(canvas, 3, 6), (Texel{0, 0, 0, 0}));
}

TEST_F(CanvasTest, TintAndOpacityMultiplyPremultipliedTexels) {
    struct Case {
        Color4F tint;
        Texel expected;  // of a texel (100, 200, 50, 255) over transparent
    };
    const Case cases[] = {
        {{1, 0.5f, 0, 1}, {100, 100, 0, 255}},           // colour tint
        {{0.5f, 0.5f, 0.5f, 0.5f}, {50, 100, 25, 128}},  // half opacity
        {{0, 0, 0, 80 / 255.0f}, {0, 0, 0, 80}},         // black ink at opacity 80
    };
    RefPtr<Texture> flat = Texture::create(solid(2, 2, {100, 200, 50, 255}));
    for (const Case& c : cases) {
        Canvas canvas(2, 2);
        canvas.drawTexture(*flat, {0, 0, 2, 2}, at(0, 0), c.tint);
        EXPECT_EQ(pixelAt(canvas, 1, 1), c.expected);
    }
}

// From its second draw at an opaque tint a texture is drawn from a tinted
// copy; every draw, at each tint in turn and back, writes what the first did.
TEST_F(CanvasTest, ATextureDrawnAgainAtOneTintWritesWhatItsFirstDrawWrote) {
    // Clear, soft and opaque texels, so that runs are copied and blended;
    // clear ends on both sides and a clear row, which the copy leaves out.
    Image texels(9, 6);
    for (int y = 0; y < 6; ++y) {
        for (int x = 0; x < 9; ++x) {
            const std::uint8_t a = x < 2 || x == 8 || y == 4 ? 0
                                   : x < 4                   ? std::uint8_t(40 * x + 7 * y)
                                                             : 255;
            testing::setTexel(
                texels, x, y,
                {std::uint8_t(a * x / 9), std::uint8_t(a * y / 6), std::uint8_t(a / 3), a});
        }
    }
    RefPtr<Texture> piece = Texture::create(std::move(texels));
    const Image under = gradient(12, 8);
    const auto draw = [&](Color4F tint) {
        Canvas canvas(12, 8);
        canvas.image() = under;
        canvas.drawTexture(*piece, {0, 0, 9, 6}, at(2, 1), tint);
        return canvas.image().pixels;
    };
    const Color4F grey{0.3f, 0.3f, 0.3f, 1}, warm{0.9f, 0.6f, 0.2f, 1};
    const auto firstGrey = draw(grey), firstWarm = draw(warm);
    for (int again = 0; again < 3; ++again) {
        EXPECT_EQ(draw(grey), firstGrey) << "grey, draw " << again + 2;
        EXPECT_EQ(draw(warm), firstWarm) << "warm, draw " << again + 2;
    }
    EXPECT_NE(firstGrey, firstWarm);
}

TEST_F(CanvasTest, FadedPictureBlendsOverWhatIsBeneath) {
    Canvas canvas(4, 4);
    canvas.clear({0, 0, 255, 255});
    RefPtr<Texture> red = Texture::create(solid(4, 4, {255, 0, 0, 255}));
    canvas.drawTexture(*red, all_, at(0, 0), {0.25f, 0.25f, 0.25f, 0.25f});
    // 64 of red plus 255 * (1 - 64/255) of blue.
    EXPECT_EQ(pixelAt(canvas, 2, 2), (Texel{64, 0, 191, 255}));
}

TEST_F(CanvasTest, QuarterTurnMovesTexelsExactly) {
    Canvas canvas(8, 8);
    // Rotate 90 degrees counter-clockwise about the picture's bottom-left, then
    // shift right by 4 so it lands at (0..4) x (0..4).
    const Affine turn = Affine::translation(6, 1) * Affine::rotation(std::numbers::pi_v<float> / 2);
    canvas.drawTexture(*picture_, all_, turn, kWhite);
    // Local point (u, v) goes to (6 - v, 1 + u): the local right edge becomes the top.
    // Texel (x, y) covers local (x + 0.5, 3.5 - y) -> canvas (2.5 + y, 1.5 + x) -> image row 6 - x.
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            EXPECT_EQ(pixelAt(canvas, 2 + y, 6 - x), texelAt(picture_->image(), x, y))
                << x << "," << y;
        }
    }
}

TEST_F(CanvasTest, HalfScaleAveragesEachTwoByTwoBlock) {
    Canvas canvas(2, 2);
    canvas.drawTexture(*picture_, all_, Affine::scaling(0.5f, 0.5f), kWhite);
    const Image& p = picture_->image();
    for (int y = 0; y < 2; ++y) {
        for (int x = 0; x < 2; ++x) {
            for (int k = 0; k < 4; ++k) {
                const int sum = texelAt(p, 2 * x, 2 * y)[k] + texelAt(p, 2 * x + 1, 2 * y)[k] +
                                texelAt(p, 2 * x, 2 * y + 1)[k] +
                                texelAt(p, 2 * x + 1, 2 * y + 1)[k];
                EXPECT_NEAR(pixelAt(canvas, x, y)[k], sum / 4.0, 0.5) << x << "," << y << "," << k;
            }
        }
    }
}

TEST_F(CanvasTest, ScaledPictureFadesToTransparentAtItsEdges) {
    Canvas canvas(8, 8);
    RefPtr<Texture> white = Texture::create(solid(4, 4, {255, 255, 255, 255}));
    canvas.drawTexture(*white, all_, Affine::scaling(2, 2), kWhite);
    // Inner pixels sample between opaque texels; the outermost ones reach past the edge.
    EXPECT_EQ(pixelAt(canvas, 3, 4)[3], 255);
    EXPECT_LT(pixelAt(canvas, 0, 4)[3], 255);
    EXPECT_GT(pixelAt(canvas, 0, 4)[3], 0);
    EXPECT_EQ(pixelAt(canvas, 0, 4)[0], pixelAt(canvas, 0, 4)[3]);  // stays premultiplied
}

TEST_F(CanvasTest, AdditiveBlendSumsAndSaturates) {
    Canvas canvas(2, 2);
    canvas.clear({200, 100, 0, 255});
    RefPtr<Texture> glow = Texture::create(solid(2, 2, {100, 100, 100, 100}));
    canvas.drawTexture(*glow, {0, 0, 2, 2}, at(0, 0), kWhite, BlendMode::Additive);
    EXPECT_EQ(pixelAt(canvas, 0, 0), (Texel{255, 200, 100, 255}));
}

TEST_F(CanvasTest, ClipLimitsDrawingFillsAndClears) {
    Canvas canvas(4, 4);
    canvas.setClip({1, 1, 2, 2});  // canvas units, y up: image rows 1 and 2, columns 1 and 2
    canvas.clear({0, 255, 0, 255});
    canvas.fillRect(Affine::identity(), {4, 4}, {0.5f, 0, 0, 0.5f});
    canvas.resetClip();
    canvas.drawTexture(*picture_, {0, 0, 1, 1}, at(3, 3), kWhite);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            const bool inside = x >= 1 && x <= 2 && y >= 1 && y <= 2;
            const Texel expected = inside               ? Texel{128, 127, 0, 255}
                                   : (x == 3 && y == 0) ? texelAt(picture_->image(), 0, 0)
                                                        : Texel{0, 0, 0, 0};
            EXPECT_EQ(pixelAt(canvas, x, y), expected) << x << "," << y;
        }
    }
}

TEST_F(CanvasTest, FillCoversPixelsWhoseCentresLieInsideTheQuad) {
    Canvas canvas(4, 4);
    canvas.fillRect(Affine::translation(0.6f, 0), {2, 4}, {1, 1, 1, 1});
    // Columns with centres 0.5 (outside), 1.5, 2.5 (inside), 3.5 (outside of [0.6, 2.6)).
    EXPECT_EQ(pixelAt(canvas, 0, 0)[3], 0);
    EXPECT_EQ(pixelAt(canvas, 1, 0)[3], 255);
    EXPECT_EQ(pixelAt(canvas, 2, 0)[3], 255);
    EXPECT_EQ(pixelAt(canvas, 3, 0)[3], 0);
}

TEST_F(CanvasTest, DegenerateAndFarAwayMapsDrawNothing) {
    Canvas canvas(4, 4);
    canvas.drawTexture(*picture_, all_, Affine::scaling(0, 0), kWhite);
    canvas.drawTexture(*picture_, all_, at(1e9f, -1e9f), kWhite);
    canvas.drawTexture(*picture_, all_, Affine::scaling(1e-9f, 1e9f), kWhite);
    canvas.drawTexture(*picture_, {2, 2, 10, 10}, at(0, 0) * Affine::rotation(0.3f), kWhite);
    canvas.drawTexture(*picture_, {std::nanf(""), 0, 4, 4}, Affine::rotation(0.3f), kWhite);
    for (int y = 0; y < 4; ++y) {
        for (int x = 0; x < 4; ++x) {
            if (x <= 1 && y >= 2) continue;  // the rotated corner of the in-range rectangle
            EXPECT_EQ(pixelAt(canvas, x, y)[3], 0) << x << "," << y;
        }
    }
}

TEST_F(CanvasTest, DrawnBoundsGrowWithDrawingAndResetOnAFullClear) {
    Canvas canvas(8, 8);
    EXPECT_EQ(canvas.drawnBounds(), Rect());
    canvas.drawTexture(*picture_, {0, 0, 2, 2}, at(1, 5), kWhite);
    canvas.fillRect(at(4, 0), {1, 1}, {1, 1, 1, 1});
    EXPECT_EQ(canvas.drawnBounds(), Rect(1, 0, 4, 7));
    canvas.clear({0, 0, 0, 0});
    EXPECT_EQ(canvas.drawnBounds(), Rect());
}

TEST_F(CanvasTest, PiecesThatMayReadTheirNeighboursJoinWithoutSeams) {
    // Two halves of a white picture, each stretched 3 times wide, side by side.
    RefPtr<Texture> white = Texture::create(solid(4, 2, {255, 255, 255, 255}));
    const Rect whole{0, 0, 4, 2};
    for (const bool readNeighbours : {false, true}) {
        Canvas canvas(12, 2);
        for (int half = 0; half < 2; ++half) {
            const Rect piece{2.0f * half, 0, 2, 2};
            const Affine map = at(6.0f * half, 0) * Affine::scaling(3, 1);
            canvas.drawImagePiece(white->image(), true, piece, readNeighbours ? whole : piece, map,
                                  kWhite);
        }
        // The columns either side of the join.
        const int alpha = pixelAt(canvas, 5, 0)[3] + pixelAt(canvas, 6, 0)[3];
        if (readNeighbours) {
            EXPECT_EQ(alpha, 510);
        } else {
            EXPECT_LT(alpha, 510);
        }
    }
}

TEST_F(CanvasTest, ACanvasDrawnElsewhereShowsAllItsPixelsHoweverPlaced) {
    // Ink in a few places of each row; the same with a texel written to the
    // pixels directly on a row's clear end; and ink on pixels that were
    // given another size directly, then cleared.
    RefPtr<Texture> dab = Texture::create(solid(3, 2, {60, 40, 20, 200}));
    const auto paint = [&](Canvas& canvas) {
        canvas.drawTexture(*dab, {0, 0, 3, 2}, at(2, 3), kWhite);
        canvas.drawTexture(*dab, {0, 0, 3, 2}, at(15.5f, 9.25f), kWhite);
        canvas.fillRect(at(9, 12), {2, 1}, {0.3f, 0.2f, 0.1f, 0.5f});
    };
    Canvas ink(24, 16);
    paint(ink);
    Canvas written = ink;
    testing::setTexel(written.image(), 22, 12, {90, 90, 90, 90});
    Canvas regrown(8, 4);
    regrown.image() = Image(24, 16);
    regrown.clear({0, 0, 0, 0});
    paint(regrown);
    const Affine maps[] = {at(1, 0), at(0.5f, 0), at(0.25f, 0.75f),
                           at(3, 1) * Affine::scaling(0.5f, 0.75f),
                           at(12, 0) * Affine::rotation(0.3f) * Affine::scaling(1.25f, 1.25f)};
    const Rect whole{0, 0, 24, 16};
    for (const Affine& map : maps) {
        const Canvas* const pictures[] = {&ink, &written, &regrown};
        for (int k = 0; k < 3; ++k) {
            const Canvas* picture = pictures[k];
            const Image plain = picture->image();
            Canvas fromCanvas(24, 16), fromImage(24, 16);
            fromCanvas.clear({10, 20, 30, 255}), fromImage.clear({10, 20, 30, 255});
            fromCanvas.drawCanvas(*picture, false, whole, map, kWhite);
            fromImage.drawImage(plain, false, whole, map, kWhite);
            EXPECT_EQ(fromCanvas.image().pixels, fromImage.image().pixels)
                << map.tx << "," << map.ty << ", picture " << k;
        }
    }
}

// Draws a little frame: an opaque background scrolled by half a unit, a
// page with a hole, a clipped fill, a faded and an additive picture, and an
// opaque bar over everything.
void drawLittleFrame(Canvas& canvas, const Texture& background, const Texture& page,
                     const Texture& glow) {
    canvas.clear({0, 0, 0, 255});
    canvas.drawTexture(background, {0, 0, 16, 12}, Affine::translation(-0.5f, 0), kWhite);
    canvas.drawTexture(page, {0, 0, 12, 10}, Affine::translation(1, 1), kWhite);
    canvas.setClip({2, 2, 6, 6});
    canvas.fillRect(Affine::identity(), {12, 12}, {0, 0, 0.5f, 0.5f});
    canvas.resetClip();
    canvas.drawTexture(glow, {0, 0, 4, 4}, Affine::translation(7, 3), {0.5f, 0.5f, 0.5f, 0.5f});
    canvas.drawTexture(glow, {0, 0, 4, 4}, Affine::translation(2, 6) * Affine::rotation(0.4f),
                       kWhite, BlendMode::Additive);
    canvas.fillRect(Affine::translation(0, 9), {12, 2}, {0.2f, 0.1f, 0, 1});
}

TEST_F(CanvasTest, ABatchDrawsExactlyWhatImmediateDrawingDoes) {
    RefPtr<Texture> background = Texture::create(gradient(16, 12));
    Image pagePicture = gradient(12, 10);
    for (int y = 3; y < 6; ++y) {
        for (int x = 4; x < 8; ++x) testing::setTexel(pagePicture, x, y, {0, 0, 0, 0});  // a hole
    }
    testing::setTexel(pagePicture, 9, 8, {40, 40, 40, 128});  // a soft texel
    RefPtr<Texture> page = Texture::create(std::move(pagePicture));
    RefPtr<Texture> glow = Texture::create(solid(4, 4, {90, 60, 30, 120}));

    Canvas immediate(12, 12), batched(12, 12);
    drawLittleFrame(immediate, *background, *page, *glow);
    batched.beginBatch();
    drawLittleFrame(batched, *background, *page, *glow);
    EXPECT_EQ(testing::pixelAt(batched, 5, 5), Texel{});  // nothing drawn before the end
    batched.endBatch();
    EXPECT_EQ(batched.image().pixels, immediate.image().pixels);
    EXPECT_EQ(batched.drawnBounds(), immediate.drawnBounds());
}

// Alpha-weighted centre of the canvas's ink, in canvas units (y up).
Vec2 inkCentre(const Canvas& canvas) {
    double sum = 0, x = 0, y = 0;
    for (int j = 0; j < canvas.height(); ++j) {
        for (int i = 0; i < canvas.width(); ++i) {
            const double a = pixelAt(canvas, i, j)[3];
            sum += a, x += a * (i + 0.5), y += a * (canvas.height() - j - 0.5);
        }
    }
    return {float(x / sum), float(y / sum)};
}

Image softDisc(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f);
            const auto a = std::uint8_t(std::clamp(size / 2.0f - d, 0.0f, 1.0f) * 255);
            testing::setTexel(image, x, y, {a, a, a, a});
        }
    }
    return image;
}

TEST_F(CanvasTest, RotatedStampsLandWithSubPixelAccuracy) {
    RefPtr<Texture> brush = Texture::create(softDisc(16));
    const Image& picture = brush->image();
    for (const Vec2 at : {Vec2(10, 10), Vec2(10.25f, 9.5f), Vec2(11.75f, 10.5f)}) {
        for (const int degrees : {0, 33, 90, 271}) {
            // A stamp as a brush node draws it: anchored at its centre, scaled 0.6.
            const Affine map = Affine::translation(at.x, at.y) *
                               Affine::rotation(-degrees * std::numbers::pi_v<float> / 180) *
                               Affine::scaling(0.6f, 0.6f) * Affine::translation(-8, -8);
            Canvas viaTexture(24, 24), viaImage(24, 24);
            viaTexture.setStampCaching(true);
            viaTexture.drawTexture(*brush, {0, 0, 16, 16}, map, {0, 0, 0, 1});
            viaImage.drawImage(picture, false, {0, 0, 16, 16}, map, {0, 0, 0, 1});
            const Vec2 centre = inkCentre(viaTexture);
            EXPECT_NEAR(centre.x, at.x, 0.05) << degrees;
            EXPECT_NEAR(centre.y, at.y, 0.05) << degrees;
            // The prepared copy, filtered twice, covers what direct sampling does.
            double prepared = 0, direct = 0;
            for (std::size_t k = 3; k < viaImage.image().pixels.size(); k += 4) {
                prepared += viaTexture.image().pixels[k], direct += viaImage.image().pixels[k];
            }
            EXPECT_NEAR(prepared / direct, 1.0, 0.03) << degrees;
        }
    }
}

TEST_F(CanvasTest, StampsRespectTheClip) {
    RefPtr<Texture> brush = Texture::create(softDisc(16));
    Canvas canvas(24, 24);
    canvas.setStampCaching(true);
    canvas.setClip({0, 0, 12, 24});  // the left half
    canvas.drawTexture(
        *brush, {0, 0, 16, 16},
        Affine::translation(12.3f, 12) * Affine::rotation(0.5f) * Affine::translation(-8, -8),
        {0, 0, 0, 0.5f});
    for (int j = 0; j < 24; ++j) {
        for (int i = 12; i < 24; ++i) ASSERT_EQ(pixelAt(canvas, i, j)[3], 0) << i << "," << j;
    }
    EXPECT_GT(pixelAt(canvas, 10, 12)[3], 100);
}

// The bytes of a small scene that uses every drawing path. Integer arithmetic
// makes them the same on every host; a change of the compositor's rounding
// shows here first (and the value below must then be updated knowingly).
TEST_F(CanvasTest, ASmallSceneHasTheSameBytesEverywhere) {
    RefPtr<Texture> brush = Texture::create(softDisc(16));
    RefPtr<Texture> picture = Texture::create(gradient(6, 5));
    Canvas canvas(32, 32);
    canvas.setStampCaching(true);
    canvas.clear({250, 240, 220, 255});
    canvas.drawTexture(*picture, {0, 0, 6, 5}, Affine::translation(2, 3), kWhite);
    canvas.drawTexture(*picture, {0, 0, 6, 5}, Affine::translation(10.5f, 3.25f),
                       {0.5f, 0.25f, 0, 0.5f});
    canvas.drawTexture(
        *picture, {1, 1, 4, 3},
        Affine::translation(20, 20) * Affine::rotation(0.7f) * Affine::scaling(1.7f, 0.8f), kWhite,
        BlendMode::Additive);
    for (int k = 0; k < 20; ++k) {
        canvas.drawTexture(*brush, {0, 0, 16, 16},
                           Affine::translation(4 + k * 1.3f, 16 + k * 0.4f) *
                               Affine::rotation(float(k * 37 % 360) * 0.01745f) *
                               Affine::scaling(0.6f, 0.6f) * Affine::translation(-8, -8),
                           {0, 0, 0, 80 / 255.0f});
    }
    canvas.fillRect(Affine::identity(), {32, 32}, {0, 0, 0, 125 / 255.0f});
    std::uint64_t hash = 1469598103934665603ull;
    for (const std::uint8_t byte : canvas.image().pixels) hash = (hash ^ byte) * 1099511628211ull;
    EXPECT_EQ(hash, 2582576508166168796u);
}

TEST_F(CanvasTest, ABlackBrushShadesAlikeWhateverItsTint) {
    Image black = softDisc(16);
    for (std::size_t k = 0; k < black.pixels.size(); k += 4)
        black.pixels[k] = black.pixels[k + 1] = black.pixels[k + 2] = 0;
    RefPtr<Texture> brush = Texture::create(std::move(black));
    const Affine map = Affine::translation(12.4f, 11.7f) * Affine::rotation(1.1f) *
                       Affine::scaling(0.5f, 0.5f) * Affine::translation(-8, -8);
    UninitialisedBytes results[2];
    const Color4F tints[2] = {{0.5f, 0.5f, 0.5f, 0.5f}, {0, 0, 0, 0.5f}};
    for (int k = 0; k < 2; ++k) {
        Canvas canvas(24, 24);
        canvas.setStampCaching(true);
        canvas.clear({255, 255, 255, 255});
        canvas.drawTexture(*brush, {0, 0, 16, 16}, map, tints[k]);
        EXPECT_LT(pixelAt(canvas, 12, 12)[0], 200);
        EXPECT_EQ(pixelAt(canvas, 12, 12)[3], 255);
        results[k] = canvas.image().pixels;
    }
    EXPECT_EQ(results[0], results[1]);
}

}  // namespace
}  // namespace engine
