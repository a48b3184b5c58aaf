#pragma once
// Where each sentence of a lesson narration (content/narrations) sits in
// time. A sentence starts at its "start" second, or just after the one
// before it when that one is still speaking; the sentences that carry a
// "picture" speak about that demonstration picture, so the lesson screen's
// cues for it should fall inside them.
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "audio/Sound.h"

namespace assetgen::audio {

struct PlacedSentence {
    double start = 0;  // seconds from the start of the narration
    double end = 0;
    std::string picture;  // resource name, "" for a sentence about no picture
    std::string pinyin;
    Sound voice;
};

struct NarrationLayout {
    std::string output;  // resource name of the narration
    double seconds = 0;  // the whole narration, music bed included
    std::vector<PlacedSentence> sentences;
};

// Speaks every sentence of `script` and places it. The narration lasts until
// after the lesson's last cue on either kind of device (the lesson screen
// shows the whole character only while it plays). Throws on a bad script.
NarrationLayout layOutNarration(const nlohmann::json& script);

}  // namespace assetgen::audio
