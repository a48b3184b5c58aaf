// What the SDL2_mixer backend hands the device, written to a file by SDL's
// disk driver (as fast as it can, not in real time): a looping MP3 joins
// itself without the encoder's silence, and a pile of loud effects comes
// out below full scale instead of clipped.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <numbers>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/MixLevels.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/io/FileUtils.h"
#include "tests/hosts/desktop/PcmWav.h"

namespace {

namespace fs = std::filesystem;
using engine::SdlMixerAudioBackend;

constexpr int kRate = 44100;

// 16-bit PCM of a sine, `seconds` long, on `channels` channels.
std::vector<std::uint8_t> sineWav(double hertz, double seconds, double amplitude, int channels) {
    std::vector<std::int16_t> samples;
    for (int f = 0; f < static_cast<int>(seconds * kRate); ++f) {
        const double s = amplitude * std::sin(2 * std::numbers::pi * hertz * f / kRate);
        samples.insert(samples.end(), static_cast<std::size_t>(channels),
                       static_cast<std::int16_t>(std::lround(s * 32767)));
    }
    return pcm_wav::wavFile(kRate, static_cast<std::uint32_t>(channels), samples);
}

class MixerOutput : public ::testing::Test {
protected:
    void SetUp() override {
        root_ = fs::temp_directory_path() / ("bimo_mixer_out_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "Music");
        output_ = root_ / "device.raw";
        setenv("SDL_AUDIODRIVER", "disk", 1);
        setenv("SDL_DISKAUDIOFILE", output_.c_str(), 1);
        setenv("SDL_DISKAUDIODELAY", "0", 1);
        engine::FileUtils::instance().setResourceRoot(root_.string());
        engine::FileUtils::instance().setSearchPaths({});
    }
    void TearDown() override {
        unsetenv("SDL_DISKAUDIOFILE");
        unsetenv("SDL_DISKAUDIODELAY");
        fs::remove_all(root_);
    }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        std::ofstream out(root_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    // Opens the backend, lets `play` start sounds, runs the device until it
    // has written enough and returns what it was handed (interleaved stereo floats),
    // from the first sound on and at most `seconds` of it.
    template <typename Play>
    std::vector<float> deviceOutput(Play play, double seconds) {
        std::string error;
        auto backend = SdlMixerAudioBackend::open(error);
        EXPECT_NE(backend, nullptr) << error;
        if (!backend) return {};
        play(*backend);
        // Enough for the lead-in of silence before the first sound, too.
        const auto wanted = static_cast<std::uintmax_t>((seconds + 1) * kRate * 2 * sizeof(float));
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (std::chrono::steady_clock::now() < deadline &&
               (!fs::exists(output_) || fs::file_size(output_) < wanted))
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        backend.reset();
        std::ifstream in(output_, std::ios::binary);
        std::vector<char> bytes{std::istreambuf_iterator<char>(in), {}};
        std::vector<float> samples(bytes.size() / sizeof(float));
        std::copy_n(bytes.data(), samples.size() * sizeof(float),
                    reinterpret_cast<char*>(samples.data()));
        const auto first = std::find_if(samples.begin(), samples.end(),
                                        [](float s) { return std::fabs(s) > 1e-4f; });
        const auto keep = std::min<std::size_t>(static_cast<std::size_t>(samples.end() - first),
                                                static_cast<std::size_t>(seconds * kRate * 2));
        return {first, first + static_cast<std::ptrdiff_t>(keep)};
    }

    fs::path root_, output_;
};

TEST_F(MixerOutput, ALoopingMp3JoinsItselfWithoutSilence) {
    // Whole cycles of a tone, so the loop is seamless when nothing is added.
    write("loop.wav", sineWav(441, 0.5, 0.5, 2));
    const std::string lame = "lame --quiet --noreplaygain --cbr -b 192 '" +
                             (root_ / "loop.wav").string() + "' '" +
                             (root_ / "Music/loop.mp3").string() + "'";
    ASSERT_EQ(std::system(lame.c_str()), 0) << lame;
    std::string reason;
    const auto out = deviceOutput(
        [&](SdlMixerAudioBackend& b) { EXPECT_TRUE(b.playMusic("Music/loop.mp3", true, reason)); },
        2.0);
    ASSERT_GT(out.size(), static_cast<std::size_t>(1.9 * kRate * 2)) << "four joins at least";
    // The furthest the tone moves from one sample to the next.
    const auto toneStep =
        static_cast<float>(0.5 * engine::kMixHeadroom * 2 * std::numbers::pi * 441 / kRate);
    std::size_t quietRun = 0, longestQuiet = 0;
    float largestStep = 0;
    for (std::size_t i = 2; i < out.size(); i += 2) {
        quietRun = std::fabs(out[i]) < 1e-3f ? quietRun + 1 : 0;
        longestQuiet = std::max(longestQuiet, quietRun);
        largestStep = std::max(largestStep, std::fabs(out[i] - out[i - 2]));
    }
    EXPECT_LT(longestQuiet, 4u) << "silence where the loop joins";
    EXPECT_LT(largestStep, 1.5f * toneStep) << "a step where the loop joins";
}

TEST_F(MixerOutput, APileOfLoudEffectsComesOutBelowFullScale) {
    write("Music/loud.wav", sineWav(300, 0.5, 0.99, 1));
    std::string reason;
    const auto out = deviceOutput(
        [&](SdlMixerAudioBackend& b) {
            for (int i = 0; i < 4; ++i) EXPECT_NE(b.playEffect("Music/loud.wav", reason), 0u);
        },
        0.4);
    ASSERT_FALSE(out.empty());
    float peak = 0;
    for (float s : out) peak = std::max(peak, std::fabs(s));
    EXPECT_GT(peak, engine::kLimiterKnee) << "the four together are far louder than the knee";
    EXPECT_LT(peak, 1.0f);
}

}  // namespace
