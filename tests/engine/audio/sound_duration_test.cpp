#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/audio/SoundDuration.h"
#include "tests/engine/audio/SoundFiles.h"

namespace engine {
namespace {

using namespace testsound;

double lengthOf(const std::vector<std::uint8_t>& bytes) {
    double seconds = -1;
    std::string error;
    EXPECT_TRUE(soundDuration(bytes, seconds, error)) << error;
    return seconds;
}

TEST(SoundDuration, WavIsDataSizeOverByteRate) {
    EXPECT_DOUBLE_EQ(lengthOf(wav(8000, 1, 8, 1.5)), 1.5);
    EXPECT_DOUBLE_EQ(lengthOf(wav(44100, 2, 16, 0.25)), 0.25);
    // A writer that left the data size open: the end of the file decides.
    std::vector<std::uint8_t> open = wav(8000, 1, 8, 2.0);
    std::memset(open.data() + open.size() - 16000 - 4, 0xff, 4);
    EXPECT_DOUBLE_EQ(lengthOf(open), 2.0);
}

TEST(SoundDuration, Mp3CountsFramesOfEachVersion) {
    EXPECT_DOUBLE_EQ(lengthOf(mp3(100)), 100 * 1152 / 44100.0);

    // MPEG-2, 64 kbit/s, 22.05 kHz, mono: 208-byte frames of 576 samples.
    std::vector<std::uint8_t> mpeg2;
    appendFrames(mpeg2, {0xff, 0xf3, 0x80, 0xc0}, 208, 50);
    EXPECT_DOUBLE_EQ(lengthOf(mpeg2), 50 * 576 / 22050.0);

    // MPEG-2.5, 8 kbit/s, 8 kHz: 72-byte frames; one padded frame is 73.
    std::vector<std::uint8_t> mpeg25;
    appendFrames(mpeg25, {0xff, 0xe3, 0x18, 0xc0}, 72, 10);
    appendFrames(mpeg25, {0xff, 0xe3, 0x1a, 0xc0}, 73, 1);
    EXPECT_DOUBLE_EQ(lengthOf(mpeg25), 11 * 576 / 8000.0);
}

TEST(SoundDuration, Mp3SkipsTagsAndTheInfoFrameAndHonoursGaplessTrim) {
    std::vector<std::uint8_t> file;
    appendId3(file, 300);
    appendInfoFrame(file, 576, 1000);
    appendFrames(file, kMpeg1Header, kMpeg1FrameBytes, 40);
    // An ID3v1 tag at the end is not a frame.
    file.insert(file.end(), {'T', 'A', 'G'});
    file.resize(file.size() + 125, 0);
    EXPECT_NEAR(lengthOf(file), (40 * 1152 - 576 - 1000) / 44100.0, 1e-12);
}

TEST(SoundDuration, ARealLameFileIsExactlyAsLongAsItsSource) {
    // 0.3 s of a 440 Hz tone at 44.1 kHz (sox), encoded by LAME 3.100 at 64 kbit/s:
    // an Info frame, then 13 frames of 1152 samples, less the 576 + 1170 samples of
    // encoder delay and padding its LAME tag records.
    std::ifstream file(BIMO_TEST_DATA_DIR "/tone_300ms_lame.mp3", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    ASSERT_FALSE(bytes.empty());
    EXPECT_NEAR(lengthOf(bytes), 0.3, 1e-9);
}

TEST(SoundDuration, CutOffLastFrameIsNotCounted) {
    std::vector<std::uint8_t> file = mp3(10);
    file.resize(file.size() - 100);
    EXPECT_DOUBLE_EQ(lengthOf(file), 9 * 1152 / 44100.0);
}

TEST(SoundDuration, NonSoundIsAnError) {
    std::vector<std::uint8_t> noise(5000);
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 13);
    std::vector<std::uint8_t> riffWithoutData = wav(8000, 1, 8, 1);
    riffWithoutData.resize(36);
    std::vector<std::uint8_t> truncatedId3;
    appendId3(truncatedId3, 100000);
    truncatedId3.resize(50);
    for (const auto& bytes : {std::vector<std::uint8_t>{}, noise, riffWithoutData, truncatedId3,
                              std::vector<std::uint8_t>{'O', 'g', 'g', 'S', 0, 0}}) {
        double seconds = 0;
        std::string error;
        EXPECT_FALSE(soundDuration(bytes, seconds, error));
        EXPECT_FALSE(error.empty());
    }
}

}  // namespace
}  // namespace engine
