// The readers the manifest relies on, on streams built by hand.
#include "ResourceTree.h"

#include <gtest/gtest.h>

#include <string>

namespace bimo::assets {
namespace {

// An MPEG-1 Layer III frame at 128 kbit/s and 44.1 kHz is 417 bytes (418 padded).
std::string frame(bool padded) {
    std::string f = {char(0xff), char(0xfb), char(0x90 | (padded ? 0x02 : 0x00)), char(0x64)};
    f.resize(padded ? 418 : 417, '\0');
    return f;
}

TEST(ResourceTree, Mp3LengthCountsEveryFrameAfterAnId3Tag) {
    std::string tag = {'I', 'D', '3', 4, 0, 0, 0, 0, 0, 5};
    tag += std::string(5, '\0');
    const std::string stream = tag + frame(false) + frame(true) + frame(false);
    const auto seconds = mp3Seconds(stream);
    ASSERT_TRUE(seconds);
    EXPECT_DOUBLE_EQ(*seconds, 3 * 1152 / 44100.0);
}

TEST(ResourceTree, Mp3WithLostSyncOrNoFramesIsRejected) {
    std::string broken = frame(false) + frame(false);
    broken[417 + 1] = 0;  // second header damaged
    EXPECT_FALSE(mp3Seconds(broken));
    EXPECT_FALSE(mp3Seconds(""));
    EXPECT_FALSE(mp3Seconds("RIFF....WAVE"));
}

TEST(ResourceTree, WavLengthAndPeakFromItsDataChunk) {
    auto u32 = [](unsigned v) {
        return std::string{char(v & 0xff), char((v >> 8) & 0xff), char((v >> 16) & 0xff),
                           char(v >> 24)};
    };
    const unsigned rate = 8000, bytes = 8000;  // half a second of mono 16-bit
    std::string wav = "RIFF" + u32(36 + bytes) + "WAVEfmt " + u32(16);
    wav += std::string{1, 0, 1, 0} + u32(rate) + u32(rate * 2) + std::string{2, 0, 16, 0};
    std::string samples(bytes, '\0');
    samples[11] = char(0xc0);  // sample 5 is -16384: half the full scale
    wav += "data" + u32(bytes) + samples;
    const auto seconds = wavSeconds(wav);
    ASSERT_TRUE(seconds);
    EXPECT_DOUBLE_EQ(*seconds, 0.5);
    EXPECT_DOUBLE_EQ(wavPeak(wav).value_or(0), 0.5);
    EXPECT_FALSE(wavSeconds(wav.substr(0, wav.size() - 10)));  // data chunk cut short
}

TEST(ResourceTree, PngSizeFromItsHeader) {
    std::string png = "\x89PNG\r\n\x1a\n";
    png += std::string{0, 0, 0, 13} + "IHDR" + std::string{0, 0, 2, 18, 0, 0, 1, char(0x80)};
    const auto size = pngSize(png);
    ASSERT_TRUE(size);
    EXPECT_EQ(size->width, 530);
    EXPECT_EQ(size->height, 384);
    EXPECT_FALSE(pngSize("GIF89a"));
}

}  // namespace
}  // namespace bimo::assets
