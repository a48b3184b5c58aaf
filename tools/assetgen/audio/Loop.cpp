/*
 * Renders a track description into a stereo loop. Each part's score is parsed into notes, repeated
 * until it fills the loop, and mixed in at the sample of its step; reverb and peak level then
 * apply to the whole. Notes and reverb both wrap round the end, so the loop's length must be
 * settled before anything is mixed.
 */
#include "audio/Loop.h"

#include <cmath>
#include <map>
#include <stdexcept>
#include <tuple>

#include "audio/Instruments.h"
#include "audio/Reverb.h"
#include "audio/Score.h"

namespace assetgen::audio {
namespace {

// How hard a note is played: a player leans on the first beat of a bar, less
// on the others, and never plays two notes quite alike. The small variation
// comes from the step number, so the loop stays the same on every run.
double accent(int step, int stepsPerBar) {
    const int inBar = step % stepsPerBar;
    // Parity is counted in steps, not beats: in a bar of 8 steps, step 0 gets 1.0, steps 2, 4 and
    // 6 get 0.9, and odd steps 0.8.
    const double beat = inBar == 0 ? 1.0 : inBar % 2 == 0 ? 0.9 : 0.8;
    const unsigned hash = static_cast<unsigned>(step) * 2654435761u;
    // The hash's top byte scales the level between 0.92 and 1.0.
    return beat * (0.92 + 0.08 * static_cast<double>(hash >> 24) / 255.0);
}

}  // namespace

Sound renderLoop(const nlohmann::json& track) {
    const double bpm = track.at("bpm");
    const int beatsPerBar = track.at("beatsPerBar");
    const int stepsPerBeat = track.at("stepsPerBeat");
    const int bars = track.at("bars");
    const int stepsPerBar = beatsPerBar * stepsPerBeat;
    const int loopSteps = bars * stepsPerBar;
    // At 120 bpm with 2 steps per beat, a step lasts 0.25 s.
    const double stepSeconds = 60.0 / bpm / stepsPerBeat;
    Sound loop = Sound::silence(loopSteps * stepSeconds, true);

    ScoreScale scale{track.at("root"), track.at("scale").get<std::vector<int>>()};
    // Samples already rendered, shared by all parts and repeats. Gain, accent and pan are left out
    // of the key because they apply only when mixing.
    std::map<std::tuple<Timbre, double, int>, std::vector<float>> rendered;
    for (const auto& part : track.at("parts")) {
        const Timbre timbre = timbreNamed(part.at("timbre"));
        const int octave = part.value("octave", 0);
        int partSteps = 0;
        const auto notes = parseScore(part.at("score"), scale, stepsPerBar, &partSteps);
        // Zero is tested first, as the remainder would divide by it. In a 64-step loop a 16-step
        // part plays 4 times; a 24-step part is refused.
        if (partSteps == 0 || loopSteps % partSteps != 0)
            throw std::runtime_error("a part of " + track.value("file", std::string("a loop")) +
                                     " does not divide the loop");
        for (int repeat = 0; repeat < loopSteps / partSteps; ++repeat) {
            for (const auto& note : notes) {
                const double midi = note.midi + 12.0 * octave;
                auto& samples = rendered[{timbre, midi, note.steps}];
                if (samples.empty())
                    samples = renderNote(timbre, midiFrequency(midi), note.steps * stepSeconds);
                const int step = repeat * partSteps + note.step;
                // Computed from the loop's start rather than by adding up rounded steps, so
                // rounding errors never accumulate.
                const auto offset =
                    static_cast<std::size_t>(std::llround(step * stepSeconds * loop.rate));
                const double gain = part.at("gain").get<double>() * accent(step, stepsPerBar);
                mix(loop, samples, offset, gain, part.value("pan", 0.0), true);
            }
        }
    }
    const auto& reverb = track.at("reverb");
    addReverb(loop, reverb.at("wet"), reverb.at("room"), true);
    normalize(loop, 0.85);
    return loop;
}

}  // namespace assetgen::audio
