#pragma once
// The step notation of content/music.json. A part is a string of tokens, one
// per step: a scale degree ("1" is the root, up to the scale's length) with
// "'" per octave up or "," per octave down, several joined by "+" for a chord;
// "." holds the previous note one step longer; "-" is a rest; "|" marks a bar
// and is checked against the bar length but takes no time.
#include <string>
#include <vector>

namespace assetgen::audio {

struct ScoreNote {
    int step = 0;       // first step
    int steps = 1;      // steps held
    double midi = 0.0;  // MIDI note number
};

struct ScoreScale {
    int rootMidi = 60;
    std::vector<int> degrees;  // semitones above the root, e.g. {0, 2, 4, 7, 9}
};

// Throws std::runtime_error naming the token or the bar that is wrong.
std::vector<ScoreNote> parseScore(const std::string& text, const ScoreScale& scale, int stepsPerBar,
                                  int* totalSteps);

}  // namespace assetgen::audio
