#pragma once
// Mandarin speech through espeak-ng. The pinyin voice reads Han characters as
// Mandarin syllables (the plain Mandarin voice spells many of them out as
// English letters), slowed down and raised in pitch for young listeners.
#include <string>

#include "audio/Sound.h"

namespace assetgen::audio {

struct SpeechStyle {
    int wordsPerMinute = 130;
    int pitch = 60;  // espeak-ng's 0..99 scale
};

// Speaks UTF-8 `text` and returns it as a mono sound at kSampleRate, with the
// synthesiser's leading and trailing silence trimmed. Throws when espeak-ng fails.
Sound speak(const std::string& text, const SpeechStyle& style = {});

}  // namespace assetgen::audio
