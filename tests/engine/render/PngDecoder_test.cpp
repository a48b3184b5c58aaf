// The row decoder against stb_image, the general decoder, on every filter and
// colour type and on the game's largest pictures: the texels must be the same.
#include "engine/render/PngDecoder.h"

#include <gtest/gtest.h>
#include <stb_image.h>
#include <stb_image_write.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/io/Crc32.h"
#include "engine/io/Inflate.h"
#include "engine/render/ImageCodec.h"
#include "tests/support/Fixtures.h"

namespace engine {
namespace {

// What decoding gave before the row decoder: stb_image's straight RGBA,
// premultiplied with rounding to nearest.
Image generalDecode(const std::vector<std::uint8_t>& png) {
    int w = 0, h = 0, channels = 0;
    stbi_uc* data =
        stbi_load_from_memory(png.data(), static_cast<int>(png.size()), &w, &h, &channels, 4);
    if (!data) return {};
    Image image(w, h);
    for (std::size_t i = 0; i < image.pixels.size(); i += 4) {
        const unsigned a = data[i + 3];
        for (int c = 0; c < 3; ++c)
            image.pixels[i + c] = std::uint8_t((data[i + c] * a + 127) / 255);
        image.pixels[i + 3] = std::uint8_t(a);
    }
    stbi_image_free(data);
    return image;
}

// Straight-alpha texels of every kind: empty, opaque, translucent, with
// colours that jump, so each filter has something to predict.
std::vector<std::uint8_t> texels(int w, int h, int channels) {
    std::vector<std::uint8_t> bytes(std::size_t(w) * h * channels);
    std::uint32_t state = 12345;
    for (std::size_t i = 0; i < bytes.size(); ++i) {
        state = state * 1103515245u + 12345u;
        bytes[i] = std::uint8_t(state >> 16);
    }
    if (channels == 4) {
        for (std::size_t i = 3; i < bytes.size(); i += 4) {
            const int kind = bytes[i] % 3;
            bytes[i] = kind == 0 ? 0 : kind == 1 ? 255 : bytes[i];
        }
    }
    return bytes;
}

std::vector<std::uint8_t> pngWithFilter(int w, int h, int channels, int filter) {
    const std::vector<std::uint8_t> pixels = texels(w, h, channels);
    std::vector<std::uint8_t> png;
    stbi_write_force_png_filter = filter;
    stbi_write_png_to_func(
        [](void* context, void* data, int size) {
            auto* out = static_cast<std::vector<std::uint8_t>*>(context);
            out->insert(out->end(), static_cast<std::uint8_t*>(data),
                        static_cast<std::uint8_t*>(data) + size);
        },
        &png, w, h, channels, pixels.data(), w * channels);
    stbi_write_force_png_filter = -1;
    return png;
}

void expectSameAsGeneralDecoder(const std::vector<std::uint8_t>& png, const std::string& what) {
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodeImage(png, decoded, error)) << what << ": " << error;
    const Image expected = generalDecode(png);
    ASSERT_EQ(decoded.width, expected.width) << what;
    ASSERT_EQ(decoded.height, expected.height) << what;
    std::size_t differing = 0;
    for (std::size_t i = 0; i < expected.pixels.size(); ++i)
        differing += decoded.pixels[i] != expected.pixels[i];
    EXPECT_EQ(differing, 0u) << what;
}

TEST(PngDecoderTest, EveryFilterAndColourTypeDecodesAsTheGeneralDecoder) {
    // Grey and grey-alpha go to the general decoder; RGB and RGBA to the rows.
    struct Size {
        int w, h;
    };
    const Size sizes[] = {{1, 1}, {2, 6}, {5, 3}, {37, 9}};
    for (int channels = 1; channels <= 4; ++channels) {
        for (int filter = 0; filter <= 4; ++filter) {
            for (const Size& size : sizes) {
                expectSameAsGeneralDecoder(
                    pngWithFilter(size.w, size.h, channels, filter),
                    std::to_string(channels) + " channels, filter " + std::to_string(filter) +
                        ", " + std::to_string(size.w) + " x " + std::to_string(size.h));
            }
        }
    }
}

TEST(PngDecoderTest, ShippedPicturesDecodeAsTheGeneralDecoder) {
    // The largest of their kind: an atlas, a tileset and a puzzle piece (both
    // palettes of one ink), translucent and opaque backgrounds.
    const char* pictures[] = {
        "MainGame/words.png",   "maobiWord/yan20.png",        "PinziGame/zhaoPng/bu13_02.png",
        "MainGame/mainBg5.png", "MainGame/number/bgPng1.png", "AndroidImg/Default-568h@2x.png"};
    for (const char* picture : pictures) {
        std::ifstream in(std::filesystem::path(BIMO_RESOURCE_DIR) / picture, std::ios::binary);
        const std::vector<std::uint8_t> png{std::istreambuf_iterator<char>(in), {}};
        ASSERT_FALSE(png.empty()) << picture;
        expectSameAsGeneralDecoder(png, picture);
    }
}

TEST(PngDecoderTest, ThirdPartyPicturesDecodeAsTheGeneralDecoder) {
    // Written by other tools: Paeth and Average rows, palettes, several chunks.
    SKIP_WITHOUT_FIXTURES("");
    int pictures = 0;
    for (const auto& entry :
         std::filesystem::recursive_directory_iterator(std::filesystem::path(BIMO_FIXTURES_DIR))) {
        if (entry.path().extension() != ".png") continue;
        std::ifstream in(entry.path(), std::ios::binary);
        expectSameAsGeneralDecoder({std::istreambuf_iterator<char>(in), {}},
                                   entry.path().filename().string());
        ++pictures;
    }
    EXPECT_GE(pictures, 3);
}

void appendBe32(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void appendChunk(std::vector<std::uint8_t>& png, const char* type,
                 const std::vector<std::uint8_t>& content) {
    appendBe32(png, std::uint32_t(content.size()));
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), content.begin(), content.end());
    appendBe32(png, crc32(png.data() + png.size() - content.size() - 4, content.size() + 4));
}

// A PNG whose image data is `rows` (filter bytes included) as one stored
// deflate block, so each byte of it can be chosen.
std::vector<std::uint8_t> pngOfRows(int w, int h, int colourType,
                                    const std::vector<std::uint8_t>& rows,
                                    const std::vector<std::uint8_t>& transparency = {},
                                    bool badChecksum = false,
                                    const std::vector<std::uint8_t>& palette = {}) {
    std::vector<std::uint8_t> png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    std::vector<std::uint8_t> header;
    appendBe32(header, std::uint32_t(w));
    appendBe32(header, std::uint32_t(h));
    header.insert(header.end(), {8, std::uint8_t(colourType), 0, 0, 0});
    appendChunk(png, "IHDR", header);
    if (!palette.empty()) appendChunk(png, "PLTE", palette);
    if (!transparency.empty()) appendChunk(png, "tRNS", transparency);
    const auto n = std::uint16_t(rows.size());
    std::vector<std::uint8_t> zlib = {0x78,
                                      0x01,
                                      0x01,
                                      std::uint8_t(n),
                                      std::uint8_t(n >> 8),
                                      std::uint8_t(~n),
                                      std::uint8_t(~n >> 8)};
    zlib.insert(zlib.end(), rows.begin(), rows.end());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : rows) a = (a + byte) % 65521, b = (b + a) % 65521;
    appendBe32(zlib, (b << 16 | a) ^ (badChecksum ? 1u : 0u));
    appendChunk(png, "IDAT", zlib);
    appendChunk(png, "IEND", {});
    return png;
}

TEST(PngDecoderTest, UnusualImageDataIsJudgedAsTheGeneralDecoderJudgesIt) {
    // 3 x 2 RGB: each row is its filter byte and 9 colour bytes.
    const std::vector<std::uint8_t> rows = {1, 10, 20, 30, 5, 5, 5, 250, 0, 1,
                                            4, 1,  2,  3,  4, 5, 6, 7,   8, 9};
    std::vector<std::uint8_t> badFilter = rows;
    badFilter[10] = 5;
    std::vector<std::uint8_t> extra = rows;
    extra.insert(extra.end(), {0, 0, 0, 0});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> png;
        bool decodes;
    };
    const std::vector<std::uint8_t> indices = {0, 0, 1, 2, 0, 2, 1, 0};
    const std::vector<std::uint8_t> threeColours = {255, 0, 0, 0, 255, 0, 0, 0, 255};
    const Case cases[] = {
        {"plain", pngOfRows(3, 2, 2, rows), true},
        {"palette", pngOfRows(3, 2, 3, indices, {128}, false, threeColours), true},
        {"palette missing", pngOfRows(3, 2, 3, indices), false},
        {"filter type 5", pngOfRows(3, 2, 2, badFilter), false},
        {"a row missing",
         pngOfRows(3, 2, 2, std::vector<std::uint8_t>(rows.begin(), rows.begin() + 10)), false},
        {"bytes after the last row", pngOfRows(3, 2, 2, extra), true},
        {"wrong zlib checksum", pngOfRows(3, 2, 2, rows, {}, true), true},
        {"transparent colour key", pngOfRows(3, 2, 2, rows, {0, 10, 0, 20, 0, 30}), true},
    };
    for (const Case& c : cases) {
        Image decoded;
        std::string error;
        EXPECT_EQ(decodeImage(c.png, decoded, error), c.decodes) << c.name << ": " << error;
        EXPECT_EQ(generalDecode(c.png).empty(), !c.decodes) << c.name;
        if (c.decodes) expectSameAsGeneralDecoder(c.png, c.name);
    }
}

// The row decoder alone, to see that it takes a picture itself rather than
// leaving it to the general decoder.
bool rowDecoderTakes(const std::vector<std::uint8_t>& png) {
    const auto inflateExactly = [](const std::uint8_t* in, std::size_t length, std::uint8_t* out,
                                   std::size_t outLength) {
        std::vector<std::uint8_t> inflated;
        std::string error;
        if (!inflateZlib({in, in + length}, outLength, inflated, error)) return false;
        if (inflated.size() != outLength) return false;
        std::copy(inflated.begin(), inflated.end(), out);
        return true;
    };
    Image image;
    return png::decodePlainPng(png, inflateExactly, image);
}

// Palette pictures: the puzzle's pieces are one ink in many opacities, index
// i at alpha i. Every palette entry a byte can name, so rows of any bytes
// under any filter are valid; opacities for all, some or none of them.
TEST(PngDecoderTest, PalettePicturesDecodeAsTheGeneralDecoder) {
    const std::vector<std::uint8_t> random = texels(256, 5, 1);
    const std::vector<std::uint8_t> palette(random.begin(), random.begin() + 768);
    std::vector<std::uint8_t> alphas(random.begin() + 768, random.begin() + 1024);
    alphas[0] = 0, alphas[1] = 255;
    std::vector<std::uint8_t> ink, inkAlphas;
    for (int a = 0; a < 200; ++a) {
        ink.insert(ink.end(), {26, 23, 21});
        inkAlphas.push_back(std::uint8_t(a));
    }
    struct Kind {
        const char* name;
        std::vector<std::uint8_t> palette, alphas;
        int indices;  // how many entries the picture names
    };
    const Kind kinds[] = {
        {"opacity for every entry", palette, alphas, 256},
        {"opacity for the first 100", palette, {alphas.begin(), alphas.begin() + 100}, 256},
        {"all opaque", palette, {}, 256},
        {"one ink", ink, inkAlphas, 200},
    };
    for (const Kind& kind : kinds) {
        for (int filter = 0; filter <= 4; ++filter) {
            for (const auto& [w, h] : {std::pair{1, 1}, {5, 3}, {37, 9}}) {
                const std::vector<std::uint8_t> bytes = texels(w, h, 1);
                std::vector<std::uint8_t> rows;
                for (int y = 0; y < h; ++y) {
                    // Unfiltered, each index stays among the named entries.
                    rows.push_back(std::uint8_t(filter == 0 ? 0 : filter));
                    for (int x = 0; x < w; ++x) {
                        const std::uint8_t b = bytes[std::size_t(y) * w + x];
                        rows.push_back(filter == 0 ? std::uint8_t(b % kind.indices) : b);
                    }
                }
                if (kind.indices < 256 && filter != 0) continue;
                const auto png = pngOfRows(w, h, 3, rows, kind.alphas, false, kind.palette);
                const std::string what = std::string(kind.name) + ", filter " +
                                         std::to_string(filter) + ", " + std::to_string(w) + " x " +
                                         std::to_string(h);
                EXPECT_TRUE(rowDecoderTakes(png)) << what;
                expectSameAsGeneralDecoder(png, what);
            }
        }
    }
}

// An index past a palette of fewer than 256 entries is the general decoder's
// to judge, wherever it lies: among the first sixteen of a row, further on,
// or in the last few after the groups of sixteen.
TEST(PngDecoderTest, AnIndexPastAShortPaletteIsLeftToTheGeneralDecoder) {
    std::vector<std::uint8_t> ink;
    for (int a = 0; a < 200; ++a) ink.insert(ink.end(), {26, 23, 21});
    constexpr int kWidth = 37;
    for (const int at : {-1, 0, 15, 16, 31, 32, 36}) {
        std::vector<std::uint8_t> rows;
        for (int y = 0; y < 2; ++y) {
            rows.push_back(0);
            for (int x = 0; x < kWidth; ++x)
                rows.push_back(std::uint8_t(y == 1 && x == at ? 200 : (x * 7 + y) % 200));
        }
        const auto png = pngOfRows(kWidth, 2, 3, rows, {}, false, ink);
        EXPECT_EQ(rowDecoderTakes(png), at < 0) << "index 200 at " << at;
        if (at < 0) expectSameAsGeneralDecoder(png, "every index named");
    }
}

TEST(PngDecoderTest, APaletteOfOneInkKeepsEveryAlpha) {
    // As the puzzle's pieces are written: the alpha a texel was drawn with is
    // its index, and comes back as its alpha, the colour premultiplied by it.
    std::vector<std::uint8_t> ink, alphas, rows = {0};
    for (int a = 0; a < 256; ++a) {
        ink.insert(ink.end(), {26, 23, 21});
        alphas.push_back(std::uint8_t(a));
        rows.push_back(std::uint8_t(a));
    }
    const auto png = pngOfRows(256, 1, 3, rows, alphas, false, ink);
    EXPECT_TRUE(rowDecoderTakes(png));
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodeImage(png, decoded, error)) << error;
    for (int a = 0; a < 256; ++a) {
        const std::uint8_t* texel = &decoded.pixels[std::size_t(a) * 4];
        EXPECT_EQ(texel[3], a);
        EXPECT_EQ(texel[0], (26 * a + 127) / 255) << "alpha " << a;
    }
}

}  // namespace
}  // namespace engine
