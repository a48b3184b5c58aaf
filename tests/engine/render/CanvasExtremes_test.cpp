// Maps far beyond any screen: huge scales, far translations, shears and
// nearly singular maps must finish, touch nothing outside the canvas and
// draw exactly the pixels whose centres the quad covers.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "engine/core/Ref.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

using testing::pixelAt;
using testing::Texel;

// Tall enough that a row index times a huge coefficient leaves 64 bits.
constexpr int kSide = 300;
constexpr Texel kBackground{20, 40, 60, 255};
constexpr Texel kColour{200, 100, 50, 255};

// How the quad is drawn.
enum class Way { Picture, AddedPicture, CachedStamp, Fill };

Texel expected(Way way) {
    if (way != Way::AddedPicture) return kColour;
    Texel sum;
    for (int k = 0; k < 4; ++k) sum[k] = std::uint8_t(std::min(255, kBackground[k] + kColour[k]));
    return sum;
}

void draw(Canvas& canvas, Way way, const Texture& texture, const Affine& toCanvas,
          const Rect& source) {
    const Color4F white{1, 1, 1, 1};
    canvas.setStampCaching(way == Way::CachedStamp);
    switch (way) {
        case Way::Picture:
        case Way::CachedStamp:
            canvas.drawTexture(texture, source, toCanvas, white);
            break;
        case Way::AddedPicture:
            canvas.drawTexture(texture, source, toCanvas, white, BlendMode::Additive);
            break;
        case Way::Fill:
            canvas.fillRect(toCanvas, source.size,
                            {kColour[0] / 255.0f, kColour[1] / 255.0f, kColour[2] / 255.0f, 1});
            break;
    }
}

class CanvasExtremesTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
    RefPtr<Texture> texture_ = Texture::create(testing::solid(4, 4, kColour));
};

TEST_F(CanvasExtremesTest, HugeAndDegenerateMapsDrawWhatTheQuadCovers) {
    constexpr float kHuge = 1e9f;
    const Rect four{0, 0, 4, 4};
    // A rotated huge quad whose centre sits on the canvas's centre.
    const Affine turned = Affine::rotation(0.7f) * Affine::scaling(kHuge, kHuge);
    const Vec2 middle = turned.apply({2, 2});
    const Affine turnedOver =
        Affine::translation(kSide / 2.0f - middle.x, kSide / 2.0f - middle.y) * turned;
    struct Case {
        const char* what;
        Affine toCanvas;
        Rect source;
        Rect covered;  // canvas units; pixels whose centres lie inside show the colour
    };
    const Rect all{-1, -1, kSide + 2, kSide + 2}, none{0, 0, 0, 0};
    const Case cases[] = {
        {"huge scale over the canvas", {kHuge, 0, 0, kHuge, -2 * kHuge, -2 * kHuge}, four, all},
        {"huge scale, turned", turnedOver, four, all},
        {"huge scale, mirrored", {-kHuge, 0, 0, -kHuge, 2 * kHuge, 2 * kHuge}, four, all},
        {"huge scale, mirrored in x only", {-kHuge, 0, 0, kHuge, 2 * kHuge, -2 * kHuge}, four, all},
        {"largest float scale", {5e37f, 0, 0, 5e37f, -1e38f, -1e38f}, four, all},
        {"huge scale beside the canvas", {kHuge, 0, 0, kHuge, kSide + 100, 0}, four, none},
        {"far translation", Affine::translation(kHuge, kHuge), four, none},
        {"farthest translation", Affine::translation(-3e38f, 3e38f), four, none},
        {"huge scale, far away", {kHuge, 0, 0, kHuge, 1e12f, -1e12f}, four, none},
        {"huge shear", {1, 0, 1e12f, 1, 0, 0}, four, none},
        {"huge shear the other way", {1, -1e12f, 0, 1, 0, kSide / 2.0f}, four, none},
        {"huge shear in both", {1, 1e11f, -1e11f, 1, 10, 10}, four, none},
        // Its long side crosses the canvas, its short side is 4e-12 units.
        {"sliver across the canvas", {707, -707, 7e-13f, 7e-13f, 0.25f, kSide}, four, none},
        {"tiny scale", Affine::scaling(1e-30f, 1e-30f), four, none},
        {"needle", {1e-20f, 0, 0, 1e20f, kSide / 2.0f, -1e20f}, four, none},
        {"nearly singular", {1, 1, 1, 1.0000001f, kSide / 2.0f + 0.25f, kSide / 2.0f}, four, none},
        {"huge source", Affine::translation(10, 10), {0, 0, 1e30f, 1e30f}, none},
        {"mirrored at unit scale", {-1, 0, 0, -1, 154, 154}, four, {150, 150, 4, 4}},
    };
    for (const Way way : {Way::Picture, Way::AddedPicture, Way::CachedStamp, Way::Fill}) {
        for (const Case& c : cases) {
            // A fill has no source picture to be huge.
            if (way == Way::Fill && c.source.size.width > 4) continue;
            Canvas canvas(kSide, kSide);
            canvas.clear({kBackground[0], kBackground[1], kBackground[2], 255});
            draw(canvas, way, *texture_, c.toCanvas, c.source);
            int wrong = 0;
            for (int j = 0; j < kSide && wrong < 3; ++j) {
                for (int i = 0; i < kSide && wrong < 3; ++i) {
                    const bool inside = c.covered.containsPoint({i + 0.5f, kSide - j - 0.5f});
                    const Texel want = inside ? expected(way) : kBackground;
                    if (pixelAt(canvas, i, j) == want) continue;
                    ++wrong;
                    ADD_FAILURE() << c.what << " (way " << int(way) << ") at " << i << "," << j;
                }
            }
        }
    }
}

}  // namespace
}  // namespace engine
