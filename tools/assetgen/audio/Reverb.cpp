/*
 * Adds a room echo to a sound by running its samples through four damped feedback delays in
 * parallel, then two all-pass delays in series. The delay lines and their positions persist from
 * sample to sample, so samples must go through in time order, and each channel needs its own set.
 * The wet signal is computed in full before it is added to the dry one.
 */
#include "audio/Reverb.h"

#include <array>
#include <cmath>
#include <vector>

namespace assetgen::audio {
namespace {

class Channel {
public:
    Channel(int rate, double roomSeconds, int spread) {
        const std::array<int, 4> combs = {1557, 1617, 1491, 1422};
        const std::array<int, 2> allpasses = {556, 441};
        for (std::size_t i = 0; i < combs.size(); ++i) {
            // Delays are given in samples at 44100 Hz and scaled to the actual rate: 1557 at 22050
            // Hz becomes 778 after truncation.
            const auto length = static_cast<std::size_t>((combs[i] + spread) * rate / 44100);
            comb_[i].assign(length, 0.0f);
            // Feedback chosen so each comb decays by 60 dB over the room time.
            feedback_[i] = static_cast<float>(
                std::pow(10.0, -3.0 * static_cast<double>(length) / rate / roomSeconds));
        }
        for (std::size_t i = 0; i < allpasses.size(); ++i)
            allpass_[i].assign(static_cast<std::size_t>((allpasses[i] + spread) * rate / 44100),
                               0.0f);
    }

    float process(float in) {
        float sum = 0.0f;
        for (std::size_t i = 0; i < comb_.size(); ++i) {
            auto& line = comb_[i];
            float& cell = line[combAt_[i]];
            const float out = cell;
            // A one-pole low-pass inside the feedback path, so high frequencies die away faster
            // than low ones.
            damp_[i] = 0.7f * out + 0.3f * damp_[i];
            cell = in + damp_[i] * feedback_[i];
            combAt_[i] = (combAt_[i] + 1) % line.size();
            sum += out;
        }
        for (std::size_t i = 0; i < allpass_.size(); ++i) {
            auto& line = allpass_[i];
            float& cell = line[allpassAt_[i]];
            const float delayed = cell;
            // The cell must be updated before the output is taken, because the output subtracts
            // half of the new value, not the old one.
            cell = sum + 0.5f * delayed;
            sum = delayed - 0.5f * cell;
            allpassAt_[i] = (allpassAt_[i] + 1) % line.size();
        }
        return sum * 0.25f;
    }

private:
    std::array<std::vector<float>, 4> comb_;
    std::array<float, 4> feedback_{};
    std::array<float, 4> damp_{};
    std::array<std::size_t, 4> combAt_{};
    std::array<std::vector<float>, 2> allpass_;
    std::array<std::size_t, 2> allpassAt_{};
};

std::vector<float> reverberate(const std::vector<float>& dry, int rate, double roomSeconds,
                               int spread, bool loop) {
    Channel channel(rate, roomSeconds, spread);
    std::vector<float> out(dry.size(), 0.0f);
    // An empty sound has to leave here, as its loop length of zero would be a divisor below.
    if (dry.empty()) return out;
    const double loopSeconds = static_cast<double>(dry.size()) / rate;
    // Enough whole loops to cover the room time, plus the one that is kept: a 2 s room over a 0.5
    // s loop gives 1 + 4 = 5 passes. Each pass overwrites the last.
    const int passes = loop ? 1 + static_cast<int>(std::ceil(roomSeconds / loopSeconds)) : 1;
    for (int pass = 0; pass < passes; ++pass)
        for (std::size_t i = 0; i < dry.size(); ++i) out[i] = channel.process(dry[i]);
    return out;
}

}  // namespace

void addReverb(Sound& sound, double wet, double roomSeconds, bool loop) {
    const auto left = reverberate(sound.left, sound.rate, roomSeconds, 0, loop);
    const auto right =
        sound.stereo() ? reverberate(sound.right, sound.rate, roomSeconds, 23, loop) : left;
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        sound.left[i] += static_cast<float>(wet * left[i]);
        if (sound.stereo()) sound.right[i] += static_cast<float>(wet * right[i]);
    }
}

}  // namespace assetgen::audio
