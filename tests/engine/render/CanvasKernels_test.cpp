// The compositor's row loops against a plain per-pixel statement of what
// they compute: the sample point of each pixel centre, bilinear taps (or a
// fraction-of-a-unit shift, a whole-unit copy, a colour) read as transparent
// outside the readable texels, tint, then source-over or a saturating sum,
// each channel rounded on its own. Random maps, pictures with clear, soft and
// opaque texels, tints and surfaces; every byte must match.
#include "engine/render/CanvasKernels.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/CanvasGeometry.h"
#include "engine/render/Texture.h"

namespace engine::canvas_detail {
namespace {

using Rgba4 = std::array<std::uint32_t, 4>;

Rgba4 channelsOf(std::uint32_t t) { return {t & 255, t >> 8 & 255, t >> 16 & 255, t >> 24}; }
std::uint32_t packed(const Rgba4& c) { return c[0] | c[1] << 8 | c[2] << 16 | c[3] << 24; }
// a * b / 255 to the nearest integer (never a tie, 255 being odd).
std::uint32_t product(std::uint32_t a, std::uint32_t b) { return (2 * a * b + 255) / 510; }

struct Stage {
    std::mt19937 rng;
    int pick(int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); }

    // Valid premultiplied texels: clear, opaque or soft, colour at most alpha.
    std::uint32_t texel() {
        const int kind = pick(0, 3);
        const std::uint32_t a = kind == 0 ? 0 : kind == 1 ? 255 : std::uint32_t(pick(1, 254));
        return packed({std::uint32_t(pick(0, int(a))), std::uint32_t(pick(0, int(a))),
                       std::uint32_t(pick(0, int(a))), a});
    }
    // White at any opacity: a picture that may be filtered from its alphas.
    std::uint32_t whiteTexel() { return (texel() >> 24) * 0x01010101u; }
    Image picture(int w, int h, bool opaque, bool white = false) {
        Image image(w, h);
        // Clear blocks, so that groups of empty texels occur.
        const int holeX = pick(0, w), holeY = pick(0, h), holeW = pick(0, w), holeH = pick(0, h);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const std::uint32_t t =
                    opaque  ? packed({std::uint32_t(pick(0, 255)), std::uint32_t(pick(0, 255)),
                                      std::uint32_t(pick(0, 255)), 255})
                    : white ? whiteTexel()
                            : texel();
                const bool hole =
                    x >= holeX && x < holeX + holeW && y >= holeY && y < holeY + holeH;
                pixel::store32(image.row(y) + std::size_t(x) * 4, hole && !opaque ? 0 : t);
            }
        }
        return image;
    }
    pixel::Rgba tint(bool tinted) {
        if (!tinted) return {255, 255, 255, 255};
        const std::uint32_t a = std::uint32_t(pick(0, 255));
        if (pick(0, 1)) return {a, a, a, a};
        return {std::uint32_t(pick(0, int(a))), std::uint32_t(pick(0, int(a))),
                std::uint32_t(pick(0, int(a))), a};
    }
};

std::uint32_t tinted(std::uint32_t s, const pixel::Rgba& t) {
    const Rgba4 c = channelsOf(s);
    return packed({product(c[0], t.r), product(c[1], t.g), product(c[2], t.b), product(c[3], t.a)});
}

std::uint32_t blended(BlendMode mode, std::uint32_t s, std::uint32_t d) {
    const Rgba4 sc = channelsOf(s), dc = channelsOf(d);
    Rgba4 out;
    for (int k = 0; k < 4; ++k) {
        out[k] = mode == BlendMode::Normal ? sc[k] + product(dc[k], 255 - sc[3])
                                           : std::min(255u, sc[k] + dc[k]);
    }
    return packed(out);
}

std::uint32_t tapAt(const SourceTexels& src, std::int64_t x, std::int64_t y) {
    if (x < src.x0 || x >= src.x1 || y < src.y0 || y >= src.y1) return 0;
    return pixel::load32(src.image->row(int(y)) + std::size_t(x) * 4);
}

// Bilinear: four taps weighed by products of (256 - f) and f, rounded.
std::uint32_t filtered(const SourceTexels& src, std::int64_t sx, std::int64_t sy) {
    const std::int64_t px = sx - kHalf, py = sy - kHalf;
    const std::int64_t ix = px >> kFracBits, iy = py >> kFracBits;
    const std::uint32_t fx = std::uint32_t(px >> 8) & 255, fy = std::uint32_t(py >> 8) & 255;
    const std::uint32_t taps[4] = {tapAt(src, ix, iy), tapAt(src, ix + 1, iy),
                                   tapAt(src, ix, iy + 1), tapAt(src, ix + 1, iy + 1)};
    const std::uint32_t w[4] = {(256 - fx) * (256 - fy), fx * (256 - fy), (256 - fx) * fy, fx * fy};
    Rgba4 out{};
    for (int k = 0; k < 4; ++k) {
        std::uint32_t sum = 32768;
        for (int q = 0; q < 4; ++q) sum += channelsOf(taps[q])[k] * w[q];
        out[k] = sum >> 16;
    }
    return packed(out);
}

// A shift: the row blend, then the column blend, each truncated.
std::uint32_t shifted(const SourceTexels& src, std::int64_t sx, std::int64_t sy) {
    const std::int64_t px = sx - kHalf, py = sy - kHalf;
    const std::int64_t ix = px >> kFracBits, iy = py >> kFracBits;
    const std::uint32_t fx = std::uint32_t(px >> 8) & 255, fy = std::uint32_t(py >> 8) & 255;
    const auto row = [&](std::int64_t y, int k) {
        return (channelsOf(tapAt(src, ix, y))[k] * (256 - fx) +
                channelsOf(tapAt(src, ix + 1, y))[k] * fx) >>
               8;
    };
    Rgba4 out;
    for (int k = 0; k < 4; ++k) out[k] = (row(iy, k) * (256 - fy) + row(iy + 1, k) * fy) >> 8;
    return packed(out);
}

enum class Loop { Sample, Shift, Copy, Fill };

struct Draw {
    Loop loop;
    BlendMode mode;
    bool tinted;
    bool white = false;  // of a picture of white, known to be one
};

std::string nameOf(const Draw& d) {
    const char* loops[] = {"sample", "shift", "copy", "fill"};
    return std::string(loops[int(d.loop)]) + (d.white ? " white" : "") +
           (d.mode == BlendMode::Normal ? " over" : " added") + (d.tinted ? " tinted" : "");
}

// One random draw by the loop and by the statement; false on the first
// differing byte.
void compareOnce(Stage& stage, const Draw& draw, int trial) {
    const int sw = stage.pick(1, 48), sh = stage.pick(1, 24);
    Image surface(sw, sh);
    for (int y = 0; y < sh; ++y) {
        for (int x = 0; x < sw; ++x) {
            pixel::store32(surface.row(y) + std::size_t(x) * 4, stage.texel());
        }
    }
    const bool opaque = draw.loop == Loop::Copy && stage.pick(0, 2) == 0;
    RefPtr<Texture> texture =
        Texture::create(stage.picture(stage.pick(1, 24), stage.pick(1, 24), opaque, draw.white));
    const Image& image = texture->image();
    // The readable texels, sometimes fewer than the picture.
    SourceTexels src{&image, 0, 0, image.width, image.height};
    if (stage.pick(0, 1)) {
        src.x0 = stage.pick(0, image.width - 1), src.y0 = stage.pick(0, image.height - 1);
        src.x1 = stage.pick(src.x0 + 1, image.width), src.y1 = stage.pick(src.y0 + 1, image.height);
    }
    // Most draws know where each texel row is clear, and skip it.
    if (trial % 3 != 0) src.rows = texture->visibleSpans().data();
    if (draw.white) {
        src.whiteAlphas = texture->whiteAlphas();
        ASSERT_NE(src.whiteAlphas, nullptr) << nameOf(draw) << ", trial " << trial;
    }
    const SampleBounds bounds{src.x0 * kOne, src.x1 * kOne, src.y0 * kOne, src.y1 * kOne};
    // The clip, sometimes less than the surface.
    PixelBox box{0, 0, sw, sh};
    if (stage.pick(0, 1)) {
        box.x0 = stage.pick(0, sw - 1), box.y0 = stage.pick(0, sh - 1);
        box.x1 = stage.pick(box.x0 + 1, sw), box.y1 = stage.pick(box.y0 + 1, sh);
    }
    const pixel::Rgba tint = stage.tint(draw.tinted);
    const pixel::Tint32 tint32(tint);

    FixedMap m{};
    if (draw.loop == Loop::Sample) {
        // Every fourth map upright (a picture scaled, not turned).
        const double angle = trial % 4 == 0 ? 0 : stage.pick(0, 359) * 0.01745;
        const double scale = stage.pick(40, 300) / 100.0;
        const auto fixed = [](double v) { return std::int64_t(std::llround(v * kOne)); };
        m.xi = fixed(std::cos(angle) / scale), m.xj = fixed(std::sin(angle) / scale);
        m.yi = fixed(-std::sin(angle) / scale * (stage.pick(0, 1) ? 1 : -0.7));
        m.yj = fixed(std::cos(angle) / scale);
    } else {
        m.xi = m.yj = kOne;
    }
    // The picture's centre lands near the surface's, some units away.
    const bool whole = draw.loop == Loop::Copy;
    const auto offset = [&](double centre, std::int64_t di, std::int64_t dj) {
        const double units =
            centre - (sw / 2.0 * double(di) + sh / 2.0 * double(dj)) / kOne + stage.pick(-8, 8);
        return whole ? std::int64_t(std::floor(units)) * kOne + kHalf
                     : std::int64_t(std::llround(units * kOne)) + stage.pick(0, int(kOne) - 1);
    };
    m.x0 = offset(image.width / 2.0, m.xi, m.xj), m.y0 = offset(image.height / 2.0, m.yi, m.yj);

    Image expected = surface;
    const std::uint32_t colour = tinted(stage.texel(), tint);
    for (int j = box.y0; j < box.y1; ++j) {
        for (int i = box.x0; i < box.x1; ++i) {
            const std::int64_t sx = m.x0 + i * m.xi + j * m.xj, sy = m.y0 + i * m.yi + j * m.yj;
            if (sx < bounds.loX || sx >= bounds.hiX || sy < bounds.loY || sy >= bounds.hiY) {
                continue;
            }
            std::uint32_t s = colour;
            if (draw.loop == Loop::Sample) s = tinted(filtered(src, sx, sy), tint);
            if (draw.loop == Loop::Shift) s = tinted(shifted(src, sx, sy), tint);
            if (draw.loop == Loop::Copy) {
                s = tinted(tapAt(src, sx >> kFracBits, sy >> kFracBits), tint);
            }
            std::uint8_t* d = expected.row(j) + std::size_t(i) * 4;
            pixel::store32(d, blended(draw.mode, s, pixel::load32(d)));
        }
    }

    const HiddenRows none;
    const auto run = [&]<BlendMode M, bool T>() {
        switch (draw.loop) {
            case Loop::Sample:
                sampleRows<M, T>(surface, src, m, box, bounds, tint32);
                break;
            case Loop::Shift:
                shiftedRows<M, T>(surface, src, m, box, bounds, tint32, none);
                break;
            case Loop::Copy: {
                const int ox = int(m.x0 >> kFracBits), oy = int(m.y0 >> kFracBits);
                const PixelBox inside =
                    box.intersect({src.x0 - ox, src.y0 - oy, src.x1 - ox, src.y1 - oy});
                if (inside.empty()) break;
                // A plain image has no row tables.
                copyRows<M, T>(surface, src, ox, oy, inside, tint32,
                               trial % 2 ? texture.get() : nullptr, none, opaque);
                break;
            }
            case Loop::Fill:
                fillRows<M>(surface, m, box, bounds, colour, none);
                break;
        }
    };
    if (draw.mode == BlendMode::Normal) {
        draw.tinted ? run.template operator()<BlendMode::Normal, true>()
                    : run.template operator()<BlendMode::Normal, false>();
    } else {
        draw.tinted ? run.template operator()<BlendMode::Additive, true>()
                    : run.template operator()<BlendMode::Additive, false>();
    }
    for (int j = 0; j < sh; ++j) {
        for (int i = 0; i < sw; ++i) {
            const std::uint32_t got = pixel::load32(surface.row(j) + std::size_t(i) * 4);
            const std::uint32_t want = pixel::load32(expected.row(j) + std::size_t(i) * 4);
            if (got != want) {
                ADD_FAILURE() << nameOf(draw) << ", trial " << trial << ": pixel " << i << "," << j
                              << " is " << std::hex << got << ", not " << want;
                return;
            }
        }
    }
}

TEST(CanvasKernelsTest, VectorProductsRoundAsTheScalarOnesForEveryPair) {
    for (std::uint32_t k = 0; k < 256; ++k) {
        for (std::uint32_t x = 0; x < 256; x += 8) {
            pixel::Lanes lanes;
            for (int l = 0; l < 8; ++l) lanes[l] = std::uint16_t(x + l);
            const pixel::Lanes got = pixel::mul255(lanes, pixel::splat(k));
            for (int l = 0; l < 8; ++l) ASSERT_EQ(got[l], product(x + l, k)) << x + l << " * " << k;
        }
    }
}

// A copy takes another path where the destination lies a few bytes past
// the source in its page: each count of texels at each such distance copies
// exactly the texels asked for.
TEST(CanvasKernelsTest, CopiesTexelsWhereverTheDestinationLiesAgainstTheSource) {
    std::vector<std::uint8_t> memory(4 * 4096);
    std::uint8_t* const page = memory.data() + (4096 - std::uintptr_t(memory.data()) % 4096);
    std::uint8_t* const source = page + 16;
    for (std::size_t k = 0; k < 1024; ++k) source[k] = std::uint8_t(k * 7 + 1);
    for (const int ahead : {0, 4, 16, 60, 64, 4092}) {
        for (const int count : {0, 1, 3, 4, 5, 15, 16, 17, 63, 64, 70}) {
            std::uint8_t* const target = page + 4096 + 16 + ahead;
            std::fill(target - 16, target + 4 * count + 16, std::uint8_t(0xEE));
            pixel::copyTexels(target, source, count);
            ASSERT_TRUE(std::equal(source, source + 4 * count, target))
                << count << " texels, " << ahead << " bytes further in";
            ASSERT_TRUE(std::all_of(target - 16, target, [](std::uint8_t b) { return b == 0xEE; }));
            ASSERT_TRUE(std::all_of(target + 4 * count, target + 4 * count + 16,
                                    [](std::uint8_t b) { return b == 0xEE; }))
                << count << " texels, " << ahead << " bytes further in";
        }
    }
}

TEST(CanvasKernelsTest, EveryLoopWritesWhatEachPixelsOwnArithmeticGives) {
    // Pictures of white are sampled from their alphas, read whole or in part.
    struct Kind {
        Loop loop;
        bool white;
    };
    for (const Kind kind :
         {Kind{Loop::Sample, false}, Kind{Loop::Sample, true}, Kind{Loop::Shift, false},
          Kind{Loop::Copy, false}, Kind{Loop::Fill, false}}) {
        for (const BlendMode mode : {BlendMode::Normal, BlendMode::Additive}) {
            for (const bool tint : {false, true}) {
                Stage stage{std::mt19937(
                    unsigned(int(kind.loop) * 4 + int(mode) * 2 + tint + 16 * kind.white))};
                for (int trial = 0; trial < 150; ++trial) {
                    compareOnce(stage, {kind.loop, mode, tint, kind.white}, trial);
                }
                AutoreleasePool::instance().drain();
            }
        }
    }
}

// A cross-fade mixes each channel as two rounded products, at every opacity
// and over any number of pixels (eight at a time where the processor can,
// four, or one), and writes no pixel past them.
TEST(CanvasKernelsTest, ACrossFadeMixesEachChannelAsTwoRoundedProducts) {
    Stage stage{std::mt19937(5)};
    constexpr int kMost = 37;
    std::vector<std::uint8_t> from(kMost * 4), to(kMost * 4);
    for (std::uint8_t& b : from) b = std::uint8_t(stage.pick(0, 255));
    for (std::uint8_t& b : to) b = std::uint8_t(stage.pick(0, 255));
    for (std::uint32_t k = 0; k < 256; ++k) {
        for (int count = 0; count <= kMost; ++count) {
            std::vector<std::uint8_t> d(kMost * 4 + 4, 0xA5);
            fadeSpan(d.data(), to.data(), from.data(), count, k);
            for (int b = 0; b < count * 4; ++b) {
                ASSERT_EQ(d[std::size_t(b)],
                          product(to[std::size_t(b)], k) + product(from[std::size_t(b)], 255 - k))
                    << "opacity " << k << ", " << count << " pixels, byte " << b;
            }
            for (std::size_t b = std::size_t(count) * 4; b < d.size(); ++b) {
                ASSERT_EQ(d[b], 0xA5) << "opacity " << k << ", " << count << " pixels, byte " << b;
            }
        }
    }
}

// A picture of one colour framed by texels of others, its middle stretched
// along its rows as a nine-slice stretches its edges: where every tap that
// weighs reads that one colour the draw is a fill, which must write what
// sampling would. The colour reaches a texel beyond the middle on either
// side along the rows, none above or below it.
TEST(CanvasKernelsTest, APieceOfOneColourStretchedWritesWhatSamplingWould) {
    Stage stage{std::mt19937(7)};
    constexpr std::uint32_t kShadow = 140u << 24;
    Image image(30, 30);
    for (int y = 0; y < 30; ++y) {
        for (int x = 0; x < 30; ++x) {
            const bool shadow = x >= 9 && x < 21 && y >= 10 && y < 20;
            pixel::store32(image.row(y) + std::size_t(x) * 4, shadow ? kShadow : stage.texel());
        }
    }
    RefPtr<Texture> texture = Texture::create(image);
    AutoreleasePool::instance().drain();
    struct Case {
        const char* name;
        float scaleX, scaleY, x, y;
        bool readWhole;
    };
    const Case cases[] = {
        {"along, on whole rows", 11.16f, 1, 10.3f, 10, true},
        {"along, flipped", -11.16f, 1, 130, 10, true},
        {"along, rows a fraction off", 11.16f, 1, 10.3f, 10.25f, true},
        {"along, rows a 512th off", 11.16f, 1, 10.3f, 10.002f, true},
        {"along, read alone", 11.16f, 1, 10.3f, 10, false},
        {"up and along", 11.16f, 6.2f, 10.3f, 9.6f, true},
        {"shrunk", 0.5f, 1, 7.5f, 10, true},
    };
    const Color4F tints[] = {{1, 1, 1, 1}, {0.5f, 0.5f, 0.5f, 0.5f}, {0.1f, 0.3f, 0.2f, 0.6f}};
    for (const Case& c : cases) {
        for (const BlendMode mode : {BlendMode::Normal, BlendMode::Additive}) {
            for (const Color4F& tint : tints) {
                Canvas canvas(140, 80);
                for (int y = 0; y < 80; ++y) {
                    for (int x = 0; x < 140; ++x) {
                        pixel::store32(canvas.image().row(y) + std::size_t(x) * 4, stage.texel());
                    }
                }
                Image expected = canvas.image();
                const Affine toCanvas =
                    Affine::translation(c.x, c.y) * Affine::scaling(c.scaleX, c.scaleY);
                const Rect source{10, 10, 10, 10};
                const Rect readable = c.readWhole ? Rect{0, 0, 30, 30} : source;
                canvas.drawTexturePiece(*texture, source, readable, toCanvas, tint, mode);

                FixedMap m;
                ASSERT_TRUE(surfaceToLocal(toCanvas, 80, source.origin.x, source.maxY(), m));
                const SourceTexels src{&texture->image(), int(readable.minX()),
                                       int(readable.minY()), int(readable.maxX()),
                                       int(readable.maxY())};
                const pixel::Rgba t = pixel::Rgba::fromPremultiplied(tint);
                for (int j = 0; j < 80; ++j) {
                    for (int i = 0; i < 140; ++i) {
                        const std::int64_t sx = samplePoint(m.x0, m.xi, m.xj, i, j);
                        const std::int64_t sy = samplePoint(m.y0, m.yi, m.yj, i, j);
                        if (sx < std::int64_t(source.minX() * kOne) ||
                            sx >= std::int64_t(source.maxX() * kOne) ||
                            sy < std::int64_t(source.minY() * kOne) ||
                            sy >= std::int64_t(source.maxY() * kOne)) {
                            continue;
                        }
                        std::uint8_t* d = expected.row(j) + std::size_t(i) * 4;
                        pixel::store32(
                            d, blended(mode, tinted(filtered(src, sx, sy), t), pixel::load32(d)));
                    }
                }
                ASSERT_EQ(0, std::memcmp(canvas.image().pixels.data(), expected.pixels.data(),
                                         expected.pixels.size()))
                    << c.name << (mode == BlendMode::Normal ? ", over" : ", added")
                    << ", tint alpha " << tint.a;
            }
        }
    }
}

}  // namespace
}  // namespace engine::canvas_detail
