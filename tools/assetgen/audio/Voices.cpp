// "voices": the reminder voices of the tracing sheet. They speak the tips of
// the reminder cards, so both come from the "reminders" of content/tracing.json:
// the card shows "text", the voice reads its pinyin, "say".
#include <nlohmann/json.hpp>

#include "Generator.h"
#include "audio/Parallel.h"
#include "audio/Reverb.h"
#include "audio/Speech.h"
#include "audio/WavFile.h"
#include "common/JsonFile.h"

namespace assetgen::audio {
namespace {

// Together with the music's peak (Music.cpp) this keeps the voice at least
// 6 dB louder (RMS) than the music it speaks over.
constexpr double kVoicePeak = 0.8;
// espeak-ng's own rate: a voice has nothing above its 11 kHz, and the
// files (PCM, by their names) are half the size of the mix's rate.
constexpr int kVoiceRate = 22050;

void generateVoices(const Context& context) {
    const auto tracing = readJson(context.content() / "tracing.json");
    std::vector<std::function<void()>> jobs;
    for (const auto& reminder : tracing.at("reminders")) {
        const std::string pinyin = reminder.at("say");
        const std::string voice = reminder.at("voice");
        jobs.push_back([&context, pinyin, voice] {
            Sound spoken = speak(pinyin, {}, kVoiceRate);
            // A short lead-in and tail so the player never cuts a syllable.
            Sound sound = Sound::silence(spoken.seconds() + 0.6, false, kVoiceRate);
            mix(sound, spoken.left, static_cast<std::size_t>(0.1 * sound.rate), 1.0, 0.0, false);
            addReverb(sound, 0.12, 0.8, false);
            normalize(sound, kVoicePeak);
            const auto out = context.out / voice;
            std::filesystem::create_directories(out.parent_path());
            writeWav(out, sound);
        });
    }
    runParallel(jobs);
}

Registration reg("voices", generateVoices);

}  // namespace
}  // namespace assetgen::audio
