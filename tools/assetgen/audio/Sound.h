#pragma once
// A sound being built: floating-point samples in [-1, 1] at one rate, one or
// two channels kept apart so that panning and mixing stay simple.
#include <cstddef>
#include <vector>

namespace assetgen::audio {

constexpr int kSampleRate = 44100;

struct Sound {
    int rate = kSampleRate;
    std::vector<float> left;
    std::vector<float> right;  // empty for a mono sound

    static Sound silence(double seconds, bool stereo, int rate = kSampleRate);
    bool stereo() const { return !right.empty(); }
    std::size_t frames() const { return left.size(); }
    double seconds() const { return static_cast<double>(left.size()) / rate; }
};

// Adds `note` (mono) at frame `offset` with a constant-power pan in [-1, 1].
// With `wrap`, samples that run past the end continue at the start, which is
// how a note ringing over the loop point sounds when the track loops.
void mix(Sound& into, const std::vector<float>& note, std::size_t offset, double gain, double pan,
         bool wrap);

// Scales so that the loudest sample reaches `peak`; a silent sound is left alone.
void normalize(Sound& sound, double peak);

// Linear fade-in and fade-out of the given lengths (for one-shot sounds).
void fadeEdges(Sound& sound, double inSeconds, double outSeconds);

}  // namespace assetgen::audio
