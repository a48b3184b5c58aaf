/*
 * Turns a part written in step notation into timed notes, reading tokens from left to right while
 * a step counter tracks the time. Every token except the bar line advances that counter by one.
 * The notes added by the latest chord stay open for lengthening until a rest or another chord
 * comes.
 */
#include "audio/Score.h"

#include <cctype>
#include <sstream>
#include <stdexcept>

namespace assetgen::audio {
namespace {

double pitchOf(const std::string& token, const ScoreScale& scale) {
    std::size_t digits = 0;
    // The cast matters because isdigit is undefined for negative char values, which non-ASCII
    // bytes can give.
    while (digits < token.size() && std::isdigit(static_cast<unsigned char>(token[digits])))
        ++digits;
    if (digits == 0) throw std::runtime_error("bad note '" + token + "'");
    const int degree = std::stoi(token.substr(0, digits));
    if (degree < 1 || degree > static_cast<int>(scale.degrees.size()))
        throw std::runtime_error("degree out of the scale in '" + token + "'");
    int octave = 0;
    for (std::size_t i = digits; i < token.size(); ++i) {
        if (token[i] == '\'')
            ++octave;
        else if (token[i] == ',')
            --octave;
        else
            throw std::runtime_error("bad note '" + token + "'");
    }
    // With root 60 and degrees {0, 2, 4, 7, 9}, "3'" gives 60 + 4 + 12 = 76.
    return scale.rootMidi + scale.degrees[static_cast<std::size_t>(degree - 1)] + 12 * octave;
}

}  // namespace

std::vector<ScoreNote> parseScore(const std::string& text, const ScoreScale& scale, int stepsPerBar,
                                  int* totalSteps) {
    std::vector<ScoreNote> notes;
    std::istringstream in(text);
    std::string token;
    int step = 0;
    int barStart = 0;
    int bar = 1;
    std::size_t heldFrom = notes.size();  // notes of the last chord, extended by "."
    bool holding = false;
    while (in >> token) {
        if (token == "|") {
            if (step - barStart != stepsPerBar)
                throw std::runtime_error("bar " + std::to_string(bar) + " has " +
                                         std::to_string(step - barStart) + " steps");
            barStart = step;
            ++bar;
            continue;
        }
        if (token == ".") {
            // After a rest, or at the very start, there is nothing to hold, so "." is just another
            // silent step.
            if (holding)
                for (std::size_t i = heldFrom; i < notes.size(); ++i) ++notes[i].steps;
        } else if (token == "-") {
            holding = false;
        } else {
            heldFrom = notes.size();
            std::size_t start = 0;
            // The bound includes the end of the token so that a trailing "+" yields an empty note,
            // which pitchOf rejects.
            while (start <= token.size()) {
                const std::size_t plus = token.find('+', start);
                const std::string one = token.substr(start, plus - start);
                notes.push_back({step, 1, pitchOf(one, scale)});
                if (plus == std::string::npos) break;
                start = plus + 1;
            }
            holding = true;
        }
        ++step;
    }
    // Text that ends with "|" leaves step equal to barStart and passes, as does empty text.
    if (step != barStart && step - barStart != stepsPerBar)
        throw std::runtime_error("last bar has " + std::to_string(step - barStart) + " steps");
    *totalSteps = step;
    return notes;
}

}  // namespace assetgen::audio
