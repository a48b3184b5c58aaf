/*
 * Builds synthetic pictures once, in the constructor, and describes drawing work as lists of
 * DrawOp. frame() lists one writing screen from back to front, stamps() lists brush marks along a
 * random stroke, and layers() picks single ops out of a frame. composeOurs() then replays such a
 * list on a canvas. The ops hold bare pointers to the scene's textures and ink canvas, so the
 * scene must outlive every list taken from it.
 */
#include "bench/WritingScene.h"

#include <cmath>
#include <numbers>
#include <random>

namespace bench {
namespace {

using engine::Affine;
using engine::Image;
using engine::Texture;

void put(Image& image, int x, int y, int r, int g, int b, int a) {
    // Four bytes per texel, and no bounds check: callers keep x and y inside the image.
    std::uint8_t* p = image.row(y) + x * 4;
    // Stored premultiplied.
    p[0] = std::uint8_t(r * a / 255), p[1] = std::uint8_t(g * a / 255);
    p[2] = std::uint8_t(b * a / 255), p[3] = std::uint8_t(a);
}

Image paper(int w, int h, int seed) {
    Image image(w, h);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            // The mask keeps n in 0..31, so the brightest texel is 231, 221, 175 and no channel
            // overflows a byte. With seed 3 the texel at (0, 0) has n = 93 & 31 = 29.
            const int n = (x * 7 + y * 13 + seed * 31 + (x * y) % 17) & 31;
            put(image, x, y, 200 + n, 190 + n, 160 + n / 2, 255);
        }
    }
    return image;
}

// Opaque page with three windows onto the scrolling background and a soft
// rim around each.
Image pageWithHoles() {
    Image image = paper(kWidth, kHeight, 3);
    // Each hole is x, y, width, height in texels. The loops below go 4 texels beyond it for the
    // rim, clamped because the first hole touches the image's edges.
    const int holes[3][4] = {{0, 0, kWidth, 40}, {20, 560, 300, 80}, {880, 60, 230, 120}};
    for (const auto& hole : holes) {
        for (int y = std::max(0, hole[1] - 4); y < std::min(kHeight, hole[1] + hole[3] + 4); ++y) {
            for (int x = std::max(0, hole[0] - 4); x < std::min(kWidth, hole[0] + hole[2] + 4);
                 ++x) {
                // Distance to the nearest side of the hole: 0 on its border texels, negative
                // outside it.
                const int inside = std::min({x - hole[0], hole[0] + hole[2] - 1 - x, y - hole[1],
                                             hole[1] + hole[3] - 1 - y});
                // Fully clear inside; outside, alpha climbs by 64 a texel: 64, 128, 192, then 256
                // capped to 255.
                const int a = inside >= 0 ? 0 : std::min(255, -inside * 64);
                std::uint8_t* p = image.row(y) + x * 4;
                // Colour is scaled along with alpha, which keeps the texel premultiplied.
                for (int k = 0; k < 4; ++k)
                    p[k] = std::uint8_t(std::min<int>(p[k], p[k] * a / 255));
            }
        }
    }
    return image;
}

// A disc of radius r with a soft rim of `rim` texels.
Image disc(int size, float rim, int r, int g, int b) {
    Image image(size, size);
    const float c = size / 2.0f, radius = size / 2.0f - 1;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Measured from the texel's centre, hence the half. For size 64 and rim 20 the radius
            // is 31: alpha is full up to 11 texels from the centre, half at 21 and zero from 31.
            const float d = std::hypot(x + 0.5f - c, y + 0.5f - c);
            const float a = std::clamp((radius - d) / rim, 0.0f, 1.0f);
            put(image, x, y, r, g, b, int(a * 255));
        }
    }
    return image;
}

Image roundedMat(int w, int h) {
    Image image = paper(w, h, 9);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const int edge = std::min({x, w - 1 - x, y, h - 1 - y});
            // The outer six texels fade in from 1/7 on the border to 6/7, all four channels
            // together since they are premultiplied.
            if (edge < 6) {
                std::uint8_t* p = image.row(y) + x * 4;
                for (int k = 0; k < 4; ++k) p[k] = std::uint8_t(p[k] * (edge + 1) / 7);
            }
        }
    }
    return image;
}

// Thick strokes of a model character on transparency.
Image modelCharacter(int size) {
    Image image(size, size);
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            // Two horizontal bars, a vertical one and a diagonal; the next test trims them to a
            // margin of about 30 texels.
            const bool stroke = std::abs(y - size / 3) < 14 || std::abs(y - 2 * size / 3) < 14 ||
                                std::abs(x - size / 2) < 16 || std::abs(x - y) < 12;
            if (stroke && x > 30 && x < size - 30 && y > 30 && y < size - 30) {
                put(image, x, y, 0, 0, 0, 255);
            }
        }
    }
    return image;
}

Image labelPicture() {
    Image image(80, 34);
    for (int y = 4; y < 30; ++y) {
        for (int x = 2; x < 78; ++x) {
            // Blocks of 4 by 5 texels, white where the column and row numbers add up to a multiple
            // of three, which gives diagonal stripes.
            if ((x / 4 + y / 5) % 3 == 0) put(image, x, y, 255, 255, 255, 255);
        }
    }
    return image;
}

Affine stampTransform(float x, float y, int degrees) {
    // A node's rotation turns clockwise on screen; anchor at the brush centre.
    const float radians = -degrees * std::numbers::pi_v<float> / 180;
    // Read from right to left: the brush's centre moves to the origin, is scaled and turned there,
    // then goes to (x, y). The 32 is half the 64-texel brush and must follow its size.
    return Affine::translation(x, y) * Affine::rotation(radians) * Affine::scaling(0.6f, 0.6f) *
           Affine::translation(-32, -32);
}

// Covers the whole texture. The op keeps the texture's address, so never pass a temporary.
DrawOp draw(const Texture& texture, Affine toCanvas, engine::Color4F tint = {1, 1, 1, 1}) {
    return {&texture,
            &texture.image(),
            nullptr,
            texture.opaque(),
            {0, 0, float(texture.width()), float(texture.height())},
            toCanvas,
            tint,
            {}};
}

// A picture of content size (w, h) with its anchor at the centre placed at (x, y).
Affine centredAt(float x, float y, const Texture& t) {
    return Affine::translation(x - t.width() / 2.0f, y - t.height() / 2.0f);
}

}  // namespace

// The body calls stamps(), which needs brush_; that works because all members are built before the
// body runs. The fixed seed gives every scene the same ink.
WritingScene::WritingScene()
    : tile1_(Texture::create(paper(1200, 644, 1))),
      tile2_(Texture::create(paper(1200, 644, 2))),
      page_(Texture::create(pageWithHoles())),
      mat_(Texture::create(roundedMat(620, 460))),
      model_(Texture::create(modelCharacter(420))),
      button_(Texture::create(disc(88, 3, 230, 120, 40))),
      label_(Texture::create(labelPicture())),
      brush_(Texture::create(disc(64, 20, 255, 255, 255))),
      ink_(kWidth, kHeight) {
    // A written character: a few hundred stamps already in the ink canvas.
    for (const DrawOp& op : stamps(600, 7)) {
        ink_.drawImage(*op.image, op.opaque, op.source, op.toCanvas, op.tint);
    }
}

std::vector<DrawOp> WritingScene::frame(int frameIndex, bool overlay) const {
    std::vector<DrawOp> ops;
    // Runs from 0 down to -1199.5 and then starts again; odd frames fall on half units.
    const float scroll = -0.5f * float(frameIndex % 2400);
    // 320 - 2 - 322 = -4, so the 644-high tiles span -4 to 640 and cover the canvas height.
    const float tileY = kHeight / 2.0f - 2 - 644 / 2.0f;
    ops.push_back(draw(*tile1_, Affine::translation(scroll, tileY)));
    // Overlaps the first tile by two units, so no gap shows at the seam. At the last scroll
    // position it starts at -1.5 and still reaches past the right edge.
    ops.push_back(draw(*tile2_, Affine::translation(scroll + 1200 - 2, tileY)));
    ops.push_back(draw(*page_, centredAt(kWidth / 2.0f, kHeight / 2.0f, *page_)));
    ops.push_back(draw(*mat_, centredAt(kWidth / 2.0f, kHeight / 2.0f, *mat_)));
    ops.push_back(
        draw(*model_, centredAt(kWidth / 2.0f, kHeight / 2.0f, *model_), {0.3f, 0.3f, 0.3f, 1}));
    const engine::Rect drawn = ink_.drawnBounds();
    // Only the drawn part of the ink is composed. Image rows count from the top and canvas units
    // from the bottom, so the source's y is flipped. layers() relies on this op being at index 5.
    ops.push_back({nullptr,
                   &ink_.image(),
                   &ink_,
                   false,
                   {drawn.minX(), kHeight - drawn.maxY(), drawn.size.width, drawn.size.height},
                   Affine::translation(drawn.minX(), drawn.minY()),
                   {1, 1, 1, 1},
                   {}});
    for (int i = 0; i < 12; ++i) {
        // Six buttons in a row at y 600, then six more at x 760 to 1060, alternating between y 60
        // and 150.
        const float x = i < 6 ? 60.0f + 100 * i : 760.0f + 60 * (i - 6);
        const float y = i < 6 ? 600.0f : 60.0f + 90 * (i % 2);
        ops.push_back(draw(*button_, centredAt(x, y, *button_)));
    }
    ops.push_back(draw(*label_, Affine::translation(143, 527), {0.65f, 0.65f, 0.65f, 1}));
    if (overlay) {
        // Its texture, image and canvas stay null, which composeOurs() takes as a fill.
        DrawOp dim;
        dim.size = {float(kWidth), float(kHeight)};
        dim.tint = {0, 0, 0, 125 / 255.0f};
        ops.push_back(dim);
    }
    return ops;
}

std::vector<DrawOp> WritingScene::stamps(int count, unsigned seed) const {
    // As a finger paints them: one stamp per unit of travel along a stroke
    // that wanders over the writing mat, each at a random whole-degree angle.
    std::mt19937 random(seed);
    // Radians per step, so the stroke bends by less than five degrees between stamps.
    std::uniform_real_distribution<float> turn(-0.08f, 0.08f);
    float x = kWidth / 2.0f - 200 + float(random() % 100),
          y = kHeight / 2.0f + float(random() % 100);
    float heading = float(random() % 628) / 100;
    std::vector<DrawOp> ops;
    for (int i = 0; i < count; ++i) {
        heading += turn(random);
        x += std::cos(heading), y += std::sin(heading);
        // Turn back towards the mat's centre when the stroke wanders off.
        if (std::fabs(x - kWidth / 2.0f) > 260 || std::fabs(y - kHeight / 2.0f) > 200) {
            // The limits lie 50 and 30 units inside the 620 by 460 mat, more than the scaled
            // brush's radius of about 19, so stamps stay on the mat.
            heading = std::atan2(kHeight / 2.0f - y, kWidth / 2.0f - x);
        }
        const int degrees = int(random() % 360);
        ops.push_back(draw(*brush_, stampTransform(x, y, degrees), {0, 0, 0, 80 / 255.0f}));
    }
    return ops;
}

std::vector<WritingScene::Layer> WritingScene::layers() const {
    // Frame 1 scrolls the tiles by half a unit: they are filtered.
    const std::vector<DrawOp> f = frame(1, false);
    // Copies the ink op and changes only its transform. Its old one is a pure translation, so tx
    // and ty carry all of it.
    DrawOp thumbnail = f[5];
    // The ink shrunk to a quarter as a finished page flies to the panel.
    thumbnail.toCanvas = Affine::translation(60, 240) * Affine::scaling(0.25f, 0.25f) *
                         Affine::translation(thumbnail.toCanvas.tx, thumbnail.toCanvas.ty);
    return {{"background tiles at half a unit (bilinear)", {f[0], f[1]}, true},
            {"canvas layer (the ink, whole units)", {f[5]}},
            {"model character, grey tint", {f[4]}},
            {"the ink as a thumbnail, a quarter of its size", {thumbnail}}};
}

// The order of the tests matters: textured ops also set image, and the ink op sets both image and
// canvas, so testing image first would bypass the more specific calls.
void composeOurs(engine::Canvas& canvas, const std::vector<DrawOp>& ops) {
    canvas.beginBatch();
    for (const DrawOp& op : ops) {
        if (op.texture) {
            canvas.drawTexture(*op.texture, op.source, op.toCanvas, op.tint);
        } else if (op.canvas) {
            canvas.drawCanvas(*op.canvas, op.opaque, op.source, op.toCanvas, op.tint);
        } else if (op.image) {
            canvas.drawImage(*op.image, op.opaque, op.source, op.toCanvas, op.tint);
        } else {
            canvas.fillRect(op.toCanvas, op.size, op.tint);
        }
    }
    canvas.endBatch();
}

}  // namespace bench
