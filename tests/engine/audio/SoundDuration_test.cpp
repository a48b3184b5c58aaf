/*
 * Checks the length soundDuration finds for WAV and MP3 bytes, and what it reports when they are
 * damaged or no sound at all. Most inputs are built by the helpers in SoundFiles.h, so the
 * expected seconds follow from the sizes and header fields chosen here. A cut file is still a
 * success: the call returns true, gives the length of what is left and puts a note in its optional
 * fourth argument. Bytes that are no sound make it return false with a reason in the error string.
 */
#include "engine/audio/SoundDuration.h"

#include <gtest/gtest.h>

#include <cstring>
#include <fstream>
#include <iterator>

#include "tests/engine/audio/SoundFiles.h"

namespace engine {
namespace {

using namespace testsound;

double lengthOf(const std::vector<std::uint8_t>& bytes) {
    // No expected length is negative, so a reader that returns without setting the result cannot
    // pass by luck. The check below is an EXPECT because an ASSERT needs a function that returns
    // void.
    double seconds = -1;
    std::string error;
    EXPECT_TRUE(soundDuration(bytes, seconds, error)) << error;
    return seconds;
}

TEST(SoundDuration, WavIsDataSizeOverByteRate) {
    // 8000 bytes a second for 1.5 s is 12000 data bytes; the stereo 16-bit case has 44100 bytes at
    // 176400 a second. The builder's LIST chunk has an odd size, so its pad byte must be stepped
    // over to find the data.
    EXPECT_DOUBLE_EQ(lengthOf(wav(8000, 1, 8, 1.5)), 1.5);
    EXPECT_DOUBLE_EQ(lengthOf(wav(44100, 2, 16, 0.25)), 0.25);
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
    // The third header byte differs from the one above only in its padding bit, which makes the
    // frame a byte longer but adds no samples. Missing it would put the reader one byte off.
    appendFrames(mpeg25, {0xff, 0xe3, 0x1a, 0xc0}, 73, 1);
    EXPECT_DOUBLE_EQ(lengthOf(mpeg25), 11 * 576 / 8000.0);
}

TEST(SoundDuration, Mp3SkipsTagsAndTheInfoFrameAndHonoursGaplessTrim) {
    std::vector<std::uint8_t> file;
    appendId3(file, 300);
    // The frame count is left at 0 here, yet 40 frames are expected below, so the length has to
    // come from the frames present.
    appendInfoFrame(file, 576, 1000);
    appendFrames(file, kMpeg1Header, kMpeg1FrameBytes, 40);
    // An ID3v1 tag at the end is not a frame.
    file.insert(file.end(), {'T', 'A', 'G'});
    file.resize(file.size() + 125, 0);
    // 46080 samples less 1576 leaves 44504, about 1.009 s. Counting the Info frame as sound would
    // add another 1152.
    EXPECT_NEAR(lengthOf(file), (40 * 1152 - 576 - 1000) / 44100.0, 1e-12);
}

TEST(SoundDuration, ARealLameFileIsExactlyAsLongAsItsSource) {
    // 0.3 s of a 440 Hz tone at 44.1 kHz (sox), encoded by LAME 3.100 at 64 kbit/s:
    // an Info frame, then 13 frames of 1152 samples, less the 576 + 1170 samples of
    // encoder delay and padding its LAME tag records.
    std::ifstream file(BIMO_TEST_DATA_DIR "/tone_300ms_lame.mp3", std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)), {});
    // Stops here if the test file could not be read, before the length checks fail for a less
    // obvious reason.
    ASSERT_FALSE(bytes.empty());
    // 13 * 1152 - 1746 = 13230 samples, which is 0.3 s at 44100 Hz.
    EXPECT_NEAR(lengthOf(bytes), 0.3, 1e-9);
    // Its first half: the Info frame still counts all 13.
    double seconds = 0;
    std::string error, cutShort;
    const std::vector<std::uint8_t> half(bytes.begin(), bytes.begin() + bytes.size() / 2);
    EXPECT_TRUE(soundDuration(half, seconds, error, &cutShort)) << error;
    // rfind with position 0 only matches at the start, so this is a prefix test; the number of
    // frames left in the half is not pinned.
    EXPECT_EQ(cutShort.rfind("cut short: its Info frame counts 13 MP3 frames", 0), 0u) << cutShort;
}

// A copy cut short still plays what it holds; the reader says what is
// missing wherever the headers promised more, and nothing for whole files.
TEST(SoundDuration, ACutFileHasTheLengthOfWhatIsLeftAndSaysWhatIsMissing) {
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        double seconds;
        const char* cutShort;  // "" for a whole file
    };
    const double frame = 1152 / 44100.0;
    // Takes its bytes by value, so the same source can serve as a whole case and a cut one, as
    // counted does.
    auto cut = [](std::vector<std::uint8_t> bytes, std::size_t size) {
        bytes.resize(size);
        return bytes;
    };
    std::vector<std::uint8_t> counted;
    appendInfoFrame(counted, 0, 0, 40);
    appendFrames(counted, kMpeg1Header, kMpeg1FrameBytes, 40);
    std::vector<std::uint8_t> tagged = mp3(10);
    tagged.insert(tagged.end(), {'T', 'A', 'G'});
    tagged.resize(tagged.size() + 125, 0);
    std::vector<std::uint8_t> open = wav(8000, 1, 8, 2.0);
    // The data size is the four bytes just before the 16000 bytes of payload. Setting it to
    // 0xffffffff stands for a size never filled in, which must not be reported as a cut.
    std::memset(open.data() + open.size() - 16000 - 4, 0xff, 4);
    // Cuts are placed by layout. The built WAV has 56 bytes before its samples, so 56 + 6000 keeps
    // half of 12000. 21 MP3 frames are the Info frame and 20 of sound. With 2 bytes of a header
    // left, the note counts the 2 missing from the header, as the frame's length is not yet known.
    const Case cases[] = {
        {"whole MP3 with an ID3v1 tag", tagged, 10 * frame, ""},
        {"MP3 cut inside its last frame", cut(mp3(10), 10 * kMpeg1FrameBytes - 100), 9 * frame,
         "cut short: its last MP3 frame lacks 100 bytes"},
        {"MP3 cut inside a header", cut(mp3(10), 9 * kMpeg1FrameBytes + 2), 9 * frame,
         "cut short: its last MP3 frame lacks 2 bytes"},
        {"whole MP3 with an Info frame", counted, 40 * frame, ""},
        {"MP3 with an Info frame, cut between frames", cut(counted, 21 * kMpeg1FrameBytes),
         20 * frame, "cut short: its Info frame counts 40 MP3 frames, the file holds 20"},
        {"whole WAV", wav(8000, 1, 8, 1.5), 1.5, ""},
        {"WAV cut in its data", cut(wav(8000, 1, 8, 1.5), 56 + 6000), 0.75,
         "cut short: its WAV data chunk promises 12000 bytes, the file holds 6000"},
        {"WAV of a streaming writer", open, 2.0, ""},
    };
    for (const Case& c : cases) {
        double seconds = -1;
        std::string error, cutShort;
        EXPECT_TRUE(soundDuration(c.bytes, seconds, error, &cutShort)) << c.what << ": " << error;
        EXPECT_NEAR(seconds, c.seconds, 1e-12) << c.what;
        EXPECT_EQ(cutShort, c.cutShort) << c.what;
    }
}

TEST(SoundDuration, WhatIsNoSoundIsCalledWhatItIs) {
    // These reasons are compared whole, so rewording a message in the reader means changing it
    // here too.
    const std::pair<std::vector<std::uint8_t>, const char*> cases[] = {
        {{}, "empty file"},
        {{'n', 'o', 'i', 's', 'e'}, "no MP3 frames"},
        {{'R', 'I', 'F', 'F', 0, 0, 0, 0, 'A', 'V', 'I', ' '}, "not a RIFF/WAVE file"},
    };
    for (const auto& [bytes, reason] : cases) {
        double seconds = 0;
        std::string error;
        EXPECT_FALSE(soundDuration(bytes, seconds, error)) << reason;
        EXPECT_EQ(error, reason);
    }
}

TEST(SoundDuration, NonSoundIsAnError) {
    std::vector<std::uint8_t> noise(5000);
    // Steps of 13 run through every byte value, but 0xff is always followed by 0x0c, whose top
    // three bits are clear, so no MP3 frame sync ever appears.
    for (std::size_t i = 0; i < noise.size(); ++i) noise[i] = static_cast<std::uint8_t>(i * 13);
    std::vector<std::uint8_t> riffWithoutData = wav(8000, 1, 8, 1);
    // 36 bytes keep the RIFF header and the fmt chunk and drop everything from LIST on.
    riffWithoutData.resize(36);
    std::vector<std::uint8_t> truncatedId3;
    appendId3(truncatedId3, 100000);
    // The tag promises 100000 bytes, but only its 10-byte header and 40 bytes of payload remain.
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
