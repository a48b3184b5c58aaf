#include "engine/render/ImageCodec.h"

#include <gtest/gtest.h>
#include <stb_image_write.h>

#include "engine/io/Crc32.h"
#include "tests/engine/io/DeflateTestData.h"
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

void putBe32(std::uint8_t* at, std::uint32_t v) {
    for (int k = 0; k < 4; ++k) at[k] = std::uint8_t(v >> (24 - 8 * k));
}

// Sets the width and height fields of a PNG's IHDR chunk, and its CRC, as a
// file made that way would have them.
void claimSize(std::vector<std::uint8_t>& png, std::uint32_t w, std::uint32_t h) {
    putBe32(&png[16], w);
    putBe32(&png[20], h);
    putBe32(&png[29], crc32(&png[12], 17));
}

// A chunk as a PNG holds it: length, type, data, CRC of type and data.
std::vector<std::uint8_t> chunk(const char* type, const std::vector<std::uint8_t>& data) {
    std::vector<std::uint8_t> out(8);
    putBe32(out.data(), std::uint32_t(data.size()));
    out.insert(out.begin() + 4, type, type + 4);
    out.resize(8);
    out.insert(out.end(), data.begin(), data.end());
    out.resize(out.size() + 4);
    putBe32(&out[out.size() - 4], crc32(&out[4], data.size() + 4));
    return out;
}

std::vector<std::uint8_t> pngOfChunks(const std::vector<std::vector<std::uint8_t>>& chunks) {
    std::vector<std::uint8_t> png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    for (const auto& c : chunks) png.insert(png.end(), c.begin(), c.end());
    return png;
}

std::vector<std::uint8_t> header(std::uint32_t w, std::uint32_t h, std::uint8_t depth,
                                 std::uint8_t colour) {
    std::vector<std::uint8_t> data(13);
    putBe32(&data[0], w);
    putBe32(&data[4], h);
    data[8] = depth, data[9] = colour;
    return data;
}

std::vector<std::uint8_t> jpegOf(int w, int h) {
    std::vector<std::uint8_t> rgb(std::size_t(w) * h * 3, 128), jpeg;
    const auto append = [](void* context, void* data, int size) {
        auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
        bytes->insert(bytes->end(), static_cast<std::uint8_t*>(data),
                      static_cast<std::uint8_t*>(data) + size);
    };
    EXPECT_TRUE(stbi_write_jpg_to_func(append, &jpeg, w, h, 3, rgb.data(), 90));
    return jpeg;
}

// Sets the size in a JPEG's frame header (SOF0), as a file of that size has it.
void claimJpegSize(std::vector<std::uint8_t>& jpeg, std::uint16_t w, std::uint16_t h) {
    for (std::size_t at = 2; at + 9 < jpeg.size(); ++at) {
        if (jpeg[at] != 0xFF || jpeg[at + 1] != 0xC0) continue;
        jpeg[at + 5] = std::uint8_t(h >> 8), jpeg[at + 6] = std::uint8_t(h);
        jpeg[at + 7] = std::uint8_t(w >> 8), jpeg[at + 8] = std::uint8_t(w);
        return;
    }
    ADD_FAILURE() << "no frame header";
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
    // Keep the signature and the header chunk (8 + 25 bytes), then an empty
    // IDAT (with its CRC) before the real one.
    const std::vector<std::uint8_t> emptyChunk = chunk("IDAT", {});
    png.insert(png.begin() + 33, emptyChunk.begin(), emptyChunk.end());
    Image decoded;
    std::string error;
    EXPECT_FALSE(decodeImage(png, decoded, error));
    EXPECT_NE(error.find("empty image data"), std::string::npos) << error;
}

// A PNG's chunks are checked before any decoder meets them, and each fault
// is named for what it is.
TEST(ImageCodecTest, APngsChunksAreCheckedAndTheirFaultNamed) {
    const std::vector<std::uint8_t> good = pngOf(testing::gradient(2, 2));
    const std::size_t end = good.size() - 12;  // where the IEND chunk starts
    std::vector<std::uint8_t> badCrc = good;
    badCrc[45] ^= 1;  // a byte of the image data
    std::vector<std::uint8_t> claimsMore = good;
    claimsMore.resize(end);
    const std::vector<std::uint8_t> greedy = chunk("tEXt", {'a', 0, 'b'});
    claimsMore.insert(claimsMore.end(), greedy.begin(), greedy.end());
    putBe32(&claimsMore[end], 0x80000000u);  // the last chunk claims 2 GB
    std::vector<std::uint8_t> noEnd = good;
    noEnd.resize(end);
    const std::vector<std::uint8_t> headerLater =
        pngOfChunks({chunk("gAMA", {0, 0, 0, 1}), chunk("IHDR", header(2, 2, 8, 6))});
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        std::string reason;
    };
    const Case cases[] = {
        {"a damaged byte", badCrc, "corrupt picture (chunk 'IDAT' at byte 33 fails its CRC)"},
        {"a chunk claiming more than the file holds", claimsMore,
         "corrupt picture (chunk 'tEXt' at byte " + std::to_string(end) +
             " claims 2147483648 bytes, 3 follow)"},
        {"no end chunk", noEnd,
         "corrupt picture (the file ends before its IEND chunk, after 'IDAT')"},
        {"the header not first", headerLater,
         "corrupt picture (the first chunk is 'gAMA', not IHDR)"},
        {"only the signature", pngOfChunks({}), "corrupt picture (no chunks after the signature)"},
        {"no image data", pngOfChunks({chunk("IHDR", header(2, 2, 8, 6)), chunk("IEND", {})}),
         "corrupt picture (no image data)"},
    };
    for (const Case& c : cases) {
        Image decoded;
        std::string error;
        EXPECT_FALSE(decodeImage(c.bytes, decoded, error)) << c.name;
        EXPECT_EQ(error, c.reason) << c.name;
    }
}

// The side and texel limits hold for every format alike, in the same words,
// and are checked from the header before anything is decoded.
TEST(ImageCodecTest, EveryFormatIsHeldToTheSameLimitsInTheSameWords) {
    std::vector<std::uint8_t> widePng = pngOf(testing::gradient(2, 2));
    claimSize(widePng, 20000, 1);
    std::vector<std::uint8_t> wideJpeg = jpegOf(8, 8);
    claimJpegSize(wideJpeg, 20000, 1);
    std::vector<std::uint8_t> bigPng = pngOf(testing::gradient(2, 2));
    claimSize(bigPng, 8192, 4096);
    std::vector<std::uint8_t> bigJpeg = jpegOf(8, 8);
    claimJpegSize(bigJpeg, 8192, 4096);
    std::vector<std::uint8_t> flatJpeg = jpegOf(8, 8);
    claimJpegSize(flatJpeg, 8, 0);
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {widePng, "picture of 20000 x 1 exceeds the limit of 16384 texels a side"},
        {wideJpeg, "picture of 20000 x 1 exceeds the limit of 16384 texels a side"},
        {bigPng, "picture of 8192 x 4096 exceeds the limit of 16777216 texels"},
        {bigJpeg, "picture of 8192 x 4096 exceeds the limit of 16777216 texels"},
    };
    for (const auto& [bytes, reason] : cases) {
        Image decoded;
        std::string error;
        EXPECT_FALSE(decodeImage(bytes, decoded, error)) << reason;
        EXPECT_EQ(error, reason);
    }
    Image decoded;
    std::string error;
    EXPECT_FALSE(decodeImage(flatJpeg, decoded, error));
    EXPECT_EQ(error.rfind("not a PNG or JPEG picture (", 0), 0u) << error;
}

// A picture at the texel limit that the general decoder reads (RGBA with a
// suggested palette, which our row decoder leaves to it) needs blocks over
// 64 MB: its filtered rows, and its texels. It decodes.
TEST(ImageCodecTest, APictureAtTheTexelLimitDecodesWhicheverDecoderReadsIt) {
    const std::uint32_t w = 4096, h = 4096;
    std::vector<std::uint8_t> rows(std::size_t(4 * w + 1) * h, 255);
    for (std::size_t y = 0; y < h; ++y) {
        rows[y * (4 * w + 1)] = 0;  // no filter
        rows[y * (4 * w + 1) + 1] = std::uint8_t(y);
    }
    const std::vector<std::uint8_t> png =
        pngOfChunks({chunk("IHDR", header(w, h, 8, 6)), chunk("PLTE", {0, 0, 0}),
                     chunk("IDAT", testdata::storedZlib(rows)), chunk("IEND", {})});
    rows = {};
    Image decoded;
    std::string error;
    ASSERT_TRUE(decodeImage(png, decoded, error)) << error;
    EXPECT_EQ(decoded.width, 4096);
    EXPECT_EQ(decoded.height, 4096);
    EXPECT_EQ(texelAt(decoded, 0, 200), (Texel{200, 255, 255, 255}));
    EXPECT_EQ(texelAt(decoded, 4095, 4095), (Texel{255, 255, 255, 255}));
}

}  // namespace
}  // namespace engine
