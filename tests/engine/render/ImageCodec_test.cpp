#include "engine/render/ImageCodec.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

using testing::setTexel;
using testing::Texel;
using testing::texelAt;

std::vector<std::uint8_t> pngOf(const Image& image) {
    std::vector<std::uint8_t> bytes;
    EXPECT_TRUE(encodePng(image, bytes));
    return bytes;
}

// Sets the width and height fields of a PNG's IHDR chunk.
void claimSize(std::vector<std::uint8_t>& png, std::uint32_t w, std::uint32_t h) {
    for (int k = 0; k < 4; ++k) {
        png[16 + k] = std::uint8_t(w >> (24 - 8 * k));
        png[20 + k] = std::uint8_t(h >> (24 - 8 * k));
    }
}

TEST(ImageCodecTest, PngRoundTripKeepsPremultipliedTexels) {
    Image image(3, 2);
    const Texel texels[] = {{255, 0, 0, 255}, {0, 0, 0, 0}, {10, 20, 30, 255},
                            {64, 32, 0, 128}, {1, 1, 1, 1}, {100, 100, 100, 200}};
    for (int i = 0; i < 6; ++i) setTexel(image, i % 3, i / 3, texels[i]);
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodeImage(pngOf(image), decoded, error)) << error;
    ASSERT_EQ(decoded.width, 3);
    ASSERT_EQ(decoded.height, 2);
    for (int i = 0; i < 6; ++i) EXPECT_EQ(texelAt(decoded, i % 3, i / 3), texels[i]) << i;
}

TEST(ImageCodecTest, DecodingPremultipliesStraightAlpha) {
    // Written un-premultiplied: (64, 32, 0, 128) is stored as (128, 64, 0, 128).
    Image image(1, 1);
    setTexel(image, 0, 0, {64, 32, 0, 128});
    const std::vector<std::uint8_t> png = pngOf(image);
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodeImage(png, decoded, error));
    EXPECT_EQ(texelAt(decoded, 0, 0), (Texel{64, 32, 0, 128}));
}

TEST(ImageCodecTest, BrokenBytesFailWithAReason) {
    std::vector<std::uint8_t> truncated = pngOf(testing::gradient(16, 16));
    truncated.resize(truncated.size() / 2);
    std::vector<std::uint8_t> huge = pngOf(testing::gradient(2, 2));
    claimSize(huge, 100000, 100000);
    std::vector<std::uint8_t> overLimit = pngOf(testing::gradient(2, 2));
    claimSize(overLimit, 8192, 4096);  // within the decoder's dimensions, over the texel cap
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* reason;
    };
    const Case cases[] = {
        {"empty", {}, "empty"},
        {"garbage", {'n', 'o', 't', ' ', 'a', ' ', 'p', 'n', 'g'}, "not a PNG"},
        {"truncated", truncated, "corrupt"},
        {"huge header", huge, "exceeds the limit"},
        {"over the texel cap", overLimit, "8192 x 4096"},
    };
    for (const Case& c : cases) {
        Image decoded;
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, decoded, error)) << c.name;
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_TRUE(decoded.empty()) << c.name;
    }
}

TEST(ImageCodecTest, DecodesJpegAsOpaque) {
    // An 8 x 8 block of one colour survives JPEG's rounding to within a few units.
    std::vector<std::uint8_t> rgb(8 * 8 * 3);
    for (std::size_t i = 0; i < rgb.size(); i += 3) rgb[i] = 200, rgb[i + 1] = 100, rgb[i + 2] = 50;
    std::vector<std::uint8_t> jpeg;
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                      static_cast<std::uint8_t*>(data) + size);
    };
    ASSERT_TRUE(stbi_write_jpg_to_func(append, &jpeg, 8, 8, 3, rgb.data(), 95));
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodeImage(jpeg, decoded, error)) << error;
    ASSERT_EQ(decoded.width, 8);
    const Texel t = texelAt(decoded, 4, 4);
    EXPECT_NEAR(t[0], 200, 4);
    EXPECT_NEAR(t[1], 100, 4);
    EXPECT_NEAR(t[2], 50, 4);
    EXPECT_EQ(t[3], 255);
}

TEST(ImageCodecTest, RefusesAJpegWhoseHuffmanTableOverflows) {
    // SOI, then a table definition whose 16 code counts add up to 16 * 17 = 272.
    std::vector<std::uint8_t> jpeg = {0xFF, 0xD8, 0xFF, 0xC4, 0x00, 0x13, 0x00};
    for (int k = 0; k < 16; ++k) jpeg.push_back(17);
    jpeg.resize(jpeg.size() + 300, 0);
    Image decoded;
    std::string error;
    EXPECT_FALSE(decodeImage(jpeg, decoded, error));
    EXPECT_NE(error.find("Huffman"), std::string::npos) << error;
}

TEST(ImageCodecTest, RefusesAPngWhoseImageDataStartsEmpty) {
    std::vector<std::uint8_t> png = pngOf(testing::gradient(2, 2));
    // Keep the signature and the header chunk (8 + 25 bytes), then an empty IDAT.
    png.resize(33);
    const std::uint8_t emptyChunk[] = {0, 0, 0, 0, 'I', 'D', 'A', 'T', 0, 0, 0, 0};
    png.insert(png.end(), std::begin(emptyChunk), std::end(emptyChunk));
    Image decoded;
    std::string error;
    EXPECT_FALSE(decodeImage(png, decoded, error));
    EXPECT_NE(error.find("empty image data"), std::string::npos) << error;
}

}  // namespace
}  // namespace engine
