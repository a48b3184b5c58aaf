// The loudest effect over each music track, mixed as every backend mixes
// (MixLevels.h), never clips and never even reaches the limiter: the
// generated levels leave the headroom for it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "DecodedSound.h"
#include "engine/audio/MixLevels.h"
#include "engine/audio/simulated/SimulatedAudioBackend.h"
#include "tests/support/AssetFiles.h"

namespace sound_test {
namespace {

using namespace asset_files;

// Everything the screens play as an effect.
const char* const kEffects[] = {
    "Music/begin.mp3",     "Music/startGame.mp3", "Music/finish.mp3",
    "Music/Fireworks.mp3", "Music/win.mp3",       "Music/fall.mp3",
    "Music/effect_4.wav",  "Music/effect_9.wav",  "Music/effect_14.wav"};

DecodedSound decoded(const std::string& name) {
    DecodedSound sound;
    std::string error;
    EXPECT_TRUE(decodeSound(resourceDir() / name, sound, error)) << name << ": " << error;
    return sound;
}

// The effect's sample at the music's frame `f` when it starts at frame
// `start`, in the music's channel `c` (a mono effect plays on both).
float effectAt(const DecodedSound& effect, const DecodedSound& music, std::size_t start,
               std::size_t f, int c) {
    if (f < start) return 0;
    const auto e = static_cast<std::size_t>(static_cast<double>(f - start) * effect.rate /
                                            static_cast<double>(music.rate));
    if (e >= effect.frames()) return 0;
    return effect.samples[e * effect.channels + std::min(c, effect.channels - 1)];
}

TEST(MixHeadroom, TheLoudestEffectOverEachMusicTrackNeverReachesTheLimiter) {
    // The game's volumes, as the audio engine starts: both channels full.
    engine::SimulatedAudioBackend device;
    const float musicVolume = device.musicVolume(), effectsVolume = device.effectsVolume();
    ASSERT_EQ(musicVolume, 1.0f);

    std::string loudestName;
    DecodedSound loudest;
    for (const char* name : kEffects) {
        DecodedSound effect = decoded(name);
        if (peakOf(effect.samples) > peakOf(loudest.samples)) loudest = effect, loudestName = name;
    }
    ASSERT_FALSE(loudestName.empty());

    const auto music = nlohmann::json::parse(readText(repositoryDir() / "content/music.json"));
    for (const auto& track : music.at("tracks")) {
        const std::string file = track.at("file");
        SCOPED_TRACE(file + " with " + loudestName);
        const DecodedSound bed = decoded(file);
        ASSERT_GT(bed.frames(), loudest.frames());
        // Peaks meeting is the worst any placement can do.
        EXPECT_LE((peakOf(bed.samples) * musicVolume + peakOf(loudest.samples) * effectsVolume) *
                      engine::kMixHeadroom,
                  engine::kLimiterKnee);

        // Twelve placements over the track, one of them on its loudest frame.
        const auto loudestFrame =
            static_cast<std::size_t>(
                std::max_element(bed.samples.begin(), bed.samples.end(),
                                 [](float a, float b) { return std::fabs(a) < std::fabs(b); }) -
                bed.samples.begin()) /
            static_cast<std::size_t>(bed.channels);
        std::vector<std::size_t> starts{loudestFrame};
        for (std::size_t k = 0; k < 11; ++k)
            starts.push_back(k * (bed.frames() - loudest.frames()) / 11);
        int limited = 0, clipped = 0;
        for (std::size_t start : starts) {
            const std::size_t end = std::min(bed.frames(), start + loudest.frames() * 2);
            for (std::size_t f = start; f < end; ++f)
                for (int c = 0; c < bed.channels; ++c) {
                    const float sum = bed.samples[f * bed.channels + c] * musicVolume +
                                      effectAt(loudest, bed, start, f, c) * effectsVolume;
                    const float out = engine::finishMixSample(sum);
                    limited += out != sum * engine::kMixHeadroom;
                    clipped += std::fabs(out) >= 1.0f;
                }
        }
        EXPECT_EQ(limited, 0);
        EXPECT_EQ(clipped, 0);
    }
}

}  // namespace
}  // namespace sound_test
