/*
 * Synthesises single notes as mono samples, one function per timbre, with renderNote choosing
 * among them. Each function sizes a buffer, works out the time of every sample from its index,
 * adds up a few sines (and noise for some timbres) and shapes the sum with onset or holdEnvelope.
 * Struck and long-ringing timbres have a fixed length, while the others follow the held time.
 * Noise generators are local and seeded from constants or the pitch, so equal arguments give equal
 * samples and notes can be rendered in any order.
 */
#include "audio/Instruments.h"

#include <cmath>
#include <numbers>
#include <stdexcept>

#include "audio/Sound.h"

namespace assetgen::audio {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Negative times become zero, giving an empty buffer, since a negative double cannot be converted
// to an unsigned size.
std::vector<float> buffer(double seconds) {
    return std::vector<float>(static_cast<std::size_t>(std::max(0.0, seconds) * kSampleRate), 0.0f);
}

// Attack-sustain-release shape for held tones, in [0, 1].
double holdEnvelope(double t, double attack, double held, double release) {
    // The attack is tested before the hold, so `held` should be at least as long as `attack` for
    // the rise to flow into the release.
    if (t < attack) return std::sin(0.5 * std::numbers::pi * t / attack);
    if (t < held) return 1.0;
    const double r = (t - held) / release;
    // A quarter cosine: halfway through the release the level is 0.71. Past its end the cosine
    // would turn negative, hence the cut to 0.
    return r >= 1.0 ? 0.0 : std::cos(0.5 * std::numbers::pi * r);
}

// Short raised-cosine onset that removes the click of a sudden start.
double onset(double t, double length) {
    return t >= length ? 1.0 : 0.5 - 0.5 * std::cos(std::numbers::pi * t / length);
}

// The held time is ignored: the string rings for 4.5 s whatever the score says.
std::vector<float> guqin(double f, double) {
    auto out = buffer(4.5);
    const double partialGain[] = {1.0, 0.55, 0.35, 0.22, 0.14, 0.09, 0.05};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The string settles a few cents flat after the pluck, as silk does.
        const double bend = 1.0 + 0.004 * std::exp(-t * 12.0);
        double s = 0.0;
        for (int k = 0; k < 7; ++k) {
            const double n = k + 1;
            // Stiff strings sound their upper partials sharp, more so the higher they are: the
            // first is raised by 0.08 %, the seventh by 3.9 %.
            const double stretch = 1.0 + 0.0008 * n * n;
            // Higher partials die sooner: the decay rate is 2.0 per second for the first and 8.6
            // for the seventh, so the tone grows darker as it rings.
            s += partialGain[k] * std::exp(-t * (0.9 + 1.1 * n)) *
                 std::sin(kTwoPi * f * n * stretch * bend * t);
        }
        out[i] = static_cast<float>(0.45 * s * onset(t, 0.003));
    }
    return out;
}

std::vector<float> bell(double f, double) {
    auto out = buffer(5.0);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The modulation depth falls from 2.2 to about 0.36 after one second: a clangorous strike
        // that thins towards a plain sine.
        const double index = 2.2 * std::exp(-t * 1.8);
        // At 1.4 times the pitch, not a whole multiple, the modulation puts its side tones off the
        // harmonic series, which makes the sound metallic.
        const double modulator = std::sin(kTwoPi * f * 1.4 * t);
        const double body = std::sin(kTwoPi * f * t + index * modulator) * std::exp(-t * 0.9);
        // An octave below the note, with the slowest decay of the three, so it is the part that
        // lingers.
        const double hum = 0.3 * std::sin(kTwoPi * f * 0.5 * t) * std::exp(-t * 0.6);
        const double shimmer = 0.15 * std::sin(kTwoPi * f * 2.76 * t) * std::exp(-t * 3.0);
        out[i] = static_cast<float>(0.5 * (body + hum + shimmer) * onset(t, 0.002));
    }
    return out;
}

std::vector<float> pad(double f, double seconds) {
    // Keeps the swell inside the held time: a 3 s note rises for 1.2 s, and notes of 5 s or more
    // for 2 s.
    const double attack = std::min(2.0, seconds * 0.4);
    const double release = 2.5;
    auto out = buffer(seconds + release);
    // Slightly mistuned copies drift in and out of step: at 440 Hz the neighbours lie 1.32 Hz
    // apart, a slow beating.
    const double detune[] = {0.997, 1.0, 1.003};
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        double s = 0.0;
        for (double d : detune)
            s += std::sin(kTwoPi * f * d * t) + 0.25 * std::sin(kTwoPi * 2.0 * f * d * t);
        out[i] = static_cast<float>(0.22 * s * holdEnvelope(t, attack, seconds, release));
    }
    return out;
}

std::vector<float> flute(double f, double seconds) {
    const double release = 0.25;
    auto out = buffer(seconds + release);
    // The seed comes from the pitch, so different notes get different breath while a given note
    // sounds the same on every run.
    Noise noise(static_cast<unsigned>(f * 10.0));
    double breath = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double vibrato = 1.0 + 0.004 * std::sin(kTwoPi * 5.0 * t) * std::min(1.0, t * 2.0);
        // A one-pole low-pass taking in 3 % new noise per sample, which turns hiss into soft air.
        // `breath` must live outside the loop to carry over.
        breath = 0.97 * breath + 0.03 * noise.next();
        const double phase = kTwoPi * f * vibrato * t;
        const double s = std::sin(phase) + 0.18 * std::sin(2.0 * phase) + 0.6 * breath;
        out[i] = static_cast<float>(0.5 * s * holdEnvelope(t, 0.06, seconds, release));
    }
    return out;
}

std::vector<float> marimba(double f, double) {
    auto out = buffer(1.6);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The upper partials belong to the strike: after 0.1 s the three decays stand at 0.70,
        // 0.25 and 0.02, leaving almost only the fundamental.
        const double s = std::sin(kTwoPi * f * t) * std::exp(-t * 3.5) +
                         0.35 * std::sin(kTwoPi * f * 3.93 * t) * std::exp(-t * 14.0) +
                         0.12 * std::sin(kTwoPi * f * 9.2 * t) * std::exp(-t * 40.0);
        out[i] = static_cast<float>(0.55 * s * onset(t, 0.002));
    }
    return out;
}

std::vector<float> woodBlock(double f, double) {
    auto out = buffer(0.25);
    Noise noise(7);
    double low = 0.0;
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // The pitch starts a quarter sharp and drops to `f` within hundredths of a second, which
        // gives the knock its attack.
        const double pitch = f * (1.0 + 0.25 * std::exp(-t * 60.0));
        low = 0.7 * low + 0.3 * noise.next();
        const double s = std::sin(kTwoPi * pitch * t) * std::exp(-t * 32.0) +
                         0.5 * std::sin(kTwoPi * pitch * 2.7 * t) * std::exp(-t * 55.0) +
                         0.4 * low * std::exp(-t * 90.0);
        out[i] = static_cast<float>(0.6 * s * onset(t, 0.0008));
    }
    return out;
}

std::vector<float> pluck(double f, double seconds) {
    // Held time is capped at 1.2 s, so a 3 s note renders 1.6 s. The cap and the 0.4 s release
    // must match those given to holdEnvelope below, or the buffer would end before the release
    // does.
    auto out = buffer(std::min(seconds, 1.2) + 0.4);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double s =
            std::sin(kTwoPi * f * t) + 0.3 * std::sin(kTwoPi * 2.0 * f * t) * std::exp(-t * 6.0);
        const double shape =
            std::exp(-t * 2.5) * holdEnvelope(t, 0.004, std::min(seconds, 1.2), 0.4);
        out[i] = static_cast<float>(0.6 * s * shape);
    }
    return out;
}

std::vector<float> brass(double f, double seconds) {
    const double release = 0.35;
    auto out = buffer(seconds + release);
    for (std::size_t i = 0; i < out.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double env = holdEnvelope(t, 0.03, seconds, release);
        // Brightness follows loudness, as in a real horn.
        const double bright = 0.4 + 0.6 * env;
        const double vibrato = 1.0 + 0.003 * std::sin(kTwoPi * 5.5 * t) * std::min(1.0, t * 3.0);
        double s = 0.0;
        // Partial k is weighted by bright^(k-1)/k. At full level the eighth has weight 1/8; as the
        // envelope nears zero it falls to about 0.0002, so the note dulls as it fades.
        for (int k = 1; k <= 8; ++k)
            s += std::pow(bright, k - 1) / k * std::sin(kTwoPi * f * vibrato * k * t);
        out[i] = static_cast<float>(0.4 * s * env);
    }
    return out;
}

}  // namespace

// A xorshift generator on 32-bit state. Zero would map to itself for ever, so the state must start
// non-zero. Dividing by 2^31 and subtracting 1 maps the unsigned range onto -1 to 1.
float Noise::next() {
    state_ ^= state_ << 13;
    state_ ^= state_ >> 17;
    state_ ^= state_ << 5;
    return static_cast<float>(state_ / 2147483648.0 - 1.0);
}

// Names must match exactly, in lower case.
Timbre timbreNamed(const std::string& name) {
    static const std::pair<const char*, Timbre> names[] = {
        {"guqin", Timbre::Guqin}, {"bell", Timbre::Bell},       {"pad", Timbre::Pad},
        {"flute", Timbre::Flute}, {"marimba", Timbre::Marimba}, {"woodblock", Timbre::WoodBlock},
        {"pluck", Timbre::Pluck}, {"brass", Timbre::Brass}};
    for (const auto& [n, t] : names)
        if (name == n) return t;
    throw std::runtime_error("unknown timbre '" + name + "'");
}

std::vector<float> renderNote(Timbre timbre, double frequency, double seconds) {
    switch (timbre) {
        case Timbre::Guqin:
            return guqin(frequency, seconds);
        case Timbre::Bell:
            return bell(frequency, seconds);
        case Timbre::Pad:
            return pad(frequency, seconds);
        case Timbre::Flute:
            return flute(frequency, seconds);
        case Timbre::Marimba:
            return marimba(frequency, seconds);
        case Timbre::WoodBlock:
            return woodBlock(frequency, seconds);
        case Timbre::Pluck:
            return pluck(frequency, seconds);
        case Timbre::Brass:
            return brass(frequency, seconds);
    }
    // Reached only for a value outside the enum, as every Timbre returns above.
    return {};
}

// Twelve semitones double the frequency: 81 gives 880 Hz. Fractional notes work too, which glides
// rely on.
double midiFrequency(double note) { return 440.0 * std::pow(2.0, (note - 69.0) / 12.0); }

}  // namespace assetgen::audio
