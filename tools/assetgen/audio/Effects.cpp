// "effects": the short sound effects, designed here note by note: a soft
// chime, a woody confirm, a rising ding, a firework, a fanfare and a gentle
// descending "aww".
#include <cmath>
#include <numbers>
#include <stdexcept>

#include "Generator.h"
#include "audio/Instruments.h"
#include "audio/Mp3Encoder.h"
#include "audio/Parallel.h"
#include "audio/Reverb.h"
#include "audio/Sound.h"

namespace assetgen::audio {
namespace {

constexpr double kTwoPi = 2.0 * std::numbers::pi;

// Turns seconds into a sample index or count, dropping the fraction; times must not be negative,
// as the result is unsigned.
std::size_t at(double seconds) { return static_cast<std::size_t>(seconds * kSampleRate); }

// `held` goes to the instrument, which adds its own tail: a Bell always renders 5 seconds, so it
// is still ringing when a 2-second effect ends. The last argument to mix is false because an
// effect, unlike a loop, does not carry its tail round to its start.
void note(Sound& sound, Timbre timbre, double midi, double start, double held, double gain,
          double pan = 0.0) {
    mix(sound, renderNote(timbre, midiFrequency(midi), held), at(start), gain, pan, false);
}

// The order matters. Reverb changes the level, so the peak is set to 0.8 after it; the fade comes
// last because it only lowers samples, and it takes the still-ringing tail down over the final
// 0.05 s instead of cutting it off.
Sound finished(Sound sound, double wet, double room) {
    addReverb(sound, wet, room, false);
    normalize(sound, 0.8);
    fadeEdges(sound, 0.0, 0.05);
    return sound;
}

Sound chime() {
    Sound s = Sound::silence(2.2, true);
    note(s, Timbre::Bell, 88, 0.0, 1.0, 0.6, -0.2);    // E6
    note(s, Timbre::Bell, 95, 0.09, 1.0, 0.35, 0.25);  // B6
    return finished(std::move(s), 0.35, 1.8);
}

Sound tok() {
    Sound s = Sound::silence(0.6, true);
    note(s, Timbre::WoodBlock, 72, 0.0, 0.1, 0.9, -0.1);
    note(s, Timbre::WoodBlock, 79, 0.09, 0.1, 0.6, 0.1);
    return finished(std::move(s), 0.15, 0.6);
}

Sound ding() {
    Sound s = Sound::silence(2.0, true);
    note(s, Timbre::Bell, 84, 0.0, 0.5, 0.55, -0.15);  // C6
    note(s, Timbre::Bell, 91, 0.16, 0.8, 0.6, 0.15);   // G6
    return finished(std::move(s), 0.3, 1.5);
}

// A rising whoosh of filtered noise, a pop, then a shower of crackles.
Sound firework() {
    Sound s = Sound::silence(2.0, true);
    // One generator feeds the whoosh, the pop and every crackle in turn. Its seed is fixed, so
    // each run gives the same firework, but changing the length of an early part changes the noise
    // drawn by all later ones.
    Noise noise(11);
    std::vector<float> whoosh(at(0.55));
    double band = 0.0, low = 0.0;
    for (std::size_t i = 0; i < whoosh.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        const double cutoff = 0.02 + 0.25 * t / 0.55;  // one-pole coefficient rising with time
        // Two one-pole low-pass filters in series; their difference `low - band` keeps a band of
        // the noise. The coefficient climbs from 0.02 to 0.27, which moves that band upwards. The
        // half-sine factor below is zero at both ends, so the whoosh starts and stops without a
        // click.
        low += cutoff * (noise.next() - low);
        band += cutoff * (low - band);
        whoosh[i] = static_cast<float>((low - band) * 3.0 * std::sin(std::numbers::pi * t / 0.55));
    }
    mix(s, whoosh, 0, 0.7, -0.3, false);
    std::vector<float> pop(at(0.35));
    for (std::size_t i = 0; i < pop.size(); ++i) {
        const double t = static_cast<double>(i) / kSampleRate;
        // Noise over a 90 Hz thump. The decay leaves about 0.002 of the level at 0.35 s, so the
        // buffer can end there unheard.
        pop[i] = static_cast<float>((0.7 * noise.next() + std::sin(kTwoPi * 90.0 * t)) *
                                    std::exp(-t * 18.0));
    }
    mix(s, pop, at(0.55), 0.9, 0.0, false);
    for (int k = 0; k < 70; ++k) {
        // The product of two values in [0, 1] averages a quarter, so crackles crowd towards the
        // start: they fall between 0.6 and 1.7 s, on average near 0.875 s.
        const double when = 0.6 + 1.1 * (0.5 + 0.5 * noise.next()) * (0.5 + 0.5 * noise.next());
        std::vector<float> crackle(at(0.012));
        for (std::size_t i = 0; i < crackle.size(); ++i)
            crackle[i] =
                static_cast<float>(noise.next() * std::exp(-static_cast<double>(i) / 60.0));
        // Later crackles are quieter: the gain is about 0.57 at 0.6 s and 0.25 at 1.7 s. Each
        // takes one more noise value as its place between left and right.
        mix(s, crackle, at(when), 0.5 * (1.5 - when / 1.7), noise.next(), false);
    }
    return finished(std::move(s), 0.3, 1.2);
}

Sound fanfare() {
    Sound s = Sound::silence(2.6, true);
    const double melody[] = {72, 76, 79};  // C5 E5 G5, then the chord
    for (int i = 0; i < 3; ++i)
        note(s, Timbre::Brass, melody[i], 0.14 * i, 0.11, 0.5, -0.2 + 0.2 * i);
    // The third melody note is held until 0.39 s, so the chord enters just after it. Four notes
    // sound at once, hence the lower gain for each.
    for (double m : {72.0, 76.0, 79.0, 84.0}) note(s, Timbre::Brass, m, 0.45, 1.0, 0.35, 0.0);
    note(s, Timbre::Bell, 96, 0.45, 1.0, 0.25, 0.3);
    note(s, Timbre::Marimba, 84, 0.45, 0.3, 0.3, -0.3);
    return finished(std::move(s), 0.25, 1.4);
}

// Two sighing glides downwards, the second lower, like a kind "aww".
Sound aww() {
    Sound s = Sound::silence(2.2, true);
    auto glide = [&](double fromMidi, double toMidi, double start, double length, double gain) {
        std::vector<float> out(at(length));
        double phase = 0.0;
        for (std::size_t i = 0; i < out.size(); ++i) {
            const double t = static_cast<double>(i) / kSampleRate;
            const double x = t / length;
            // The smoothstep curve leaves and reaches its pitches gently: from 76 to 72 it passes
            // 74 at the midpoint.
            const double midi = fromMidi + (toMidi - fromMidi) * (x * x * (3.0 - 2.0 * x));
            const double f = midiFrequency(midi) * (1.0 + 0.006 * std::sin(kTwoPi * 5.0 * t));
            // Phase is summed sample by sample because the frequency keeps changing; each step
            // then adds only the current frequency's advance, and the wave stays continuous.
            phase += kTwoPi * f / kSampleRate;
            // A rounded, voice-like tone: fundamental with soft even and odd partials.
            const double tone =
                std::sin(phase) + 0.3 * std::sin(2.0 * phase) + 0.12 * std::sin(3.0 * phase);
            out[i] = static_cast<float>(tone * std::sin(std::numbers::pi * x));
        }
        mix(s, out, at(start), gain, 0.0, false);
    };
    glide(76, 72, 0.0, 0.7, 0.6);
    // Starts 0.1 s before the first glide ends, so the two sighs overlap, and ends at 1.8 s, which
    // leaves 0.4 s for the reverb.
    glide(74, 67, 0.6, 1.2, 0.6);
    return finished(std::move(s), 0.25, 1.2);
}

void generateEffects(const Context& context) {
    const std::pair<const char*, Sound (*)()> effects[] = {
        {"Music/begin.mp3", chime},        {"Music/startGame.mp3", tok}, {"Music/finish.mp3", ding},
        {"Music/Fireworks.mp3", firework}, {"Music/win.mp3", fanfare},   {"Music/fall.mp3", aww}};
    // Each design builds its own Sound and Noise, so the jobs can run side by side. They hold
    // `context` by reference and must all be done before this function returns.
    std::vector<std::function<void()>> jobs;
    for (const auto& [file, design] : effects)
        jobs.push_back([&context, file, design] { encodeMp3(design(), context.out / file, 96); });
    runParallel(jobs);
}

Registration reg("effects", generateEffects);

}  // namespace
}  // namespace assetgen::audio
