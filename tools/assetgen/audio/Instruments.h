#pragma once
// The instruments of the game's music and effects: each renders one note as
// mono samples at kSampleRate, including its own decay or release tail, so the
// rendered note may be longer than `seconds` (the time the note is held).
#include <string>
#include <vector>

namespace assetgen::audio {

enum class Timbre {
    Guqin,      // plucked silk string: bright attack, long warm decay, slight pitch bend
    Bell,       // struck bronze: inharmonic FM partials, long ring
    Pad,        // soft sustained drone: detuned sines with slow swell
    Flute,      // breathy sine with gentle vibrato
    Marimba,    // wooden bar: fundamental and 4th partial, quick decay
    WoodBlock,  // short hollow knock
    Pluck,      // round bass pluck
    Brass,      // bright, warm fanfare tone
};

// Throws std::runtime_error for an unknown name.
Timbre timbreNamed(const std::string& name);

std::vector<float> renderNote(Timbre timbre, double frequency, double seconds);

// Frequency of a MIDI note number (69 = A4 = 440 Hz).
double midiFrequency(double note);

// Deterministic white noise in [-1, 1] from a fixed-seed generator.
class Noise {
public:
    explicit Noise(unsigned seed) : state_(seed * 2654435761u + 1u) {}
    float next();

private:
    unsigned state_;
};

}  // namespace assetgen::audio
