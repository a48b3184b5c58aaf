#pragma once
// Mandarin speech through espeak-ng's pinyin voice, which reads syllables
// with tone numbers (1-4, 5 for the neutral tone). The scripts spell out
// the tones a speaker says rather than the dictionary's: 一 and 不 change
// before the next syllable's tone, and particles such as 的 are neutral.
#include <string>

#include "audio/Sound.h"

namespace assetgen::audio {

// Chosen by measuring candidates on a tone drill and a lesson sentence:
// "Annie" keeps the widest pitch movement of the female variants (a second
// tone rises by a third of an octave), so the four tones stay apart, and it
// has no breath, echo or roughness; pitch 55 puts her near 190 Hz, warm
// rather than shrill; 125 words a minute is about two syllables a second.
struct SpeechStyle {
    std::string variant = "Annie";
    int wordsPerMinute = 125;
    int pitch = 55;  // espeak-ng's 0..99 scale
};

// Speaks `pinyin` (syllables with tone numbers, punctuation for pauses) and
// returns it as a mono sound at `rate`, with the synthesiser's leading and
// trailing silence trimmed. Throws when espeak-ng or sox fails.
Sound speak(const std::string& pinyin, const SpeechStyle& style = {}, int rate = kSampleRate);

}  // namespace assetgen::audio
