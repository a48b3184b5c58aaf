#include "audio/Speech.h"

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

#include "audio/Mp3Encoder.h"
#include "audio/WavFile.h"

namespace assetgen::audio {
namespace {

Sound resample(const Sound& in, int rate) {
    if (in.rate == rate) return in;
    Sound out;
    out.rate = rate;
    const double step = static_cast<double>(in.rate) / rate;
    const auto frames = static_cast<std::size_t>(static_cast<double>(in.frames()) / step);
    out.left.resize(frames);
    for (std::size_t i = 0; i < frames; ++i) {
        const double x = static_cast<double>(i) * step;
        const auto j = static_cast<std::size_t>(x);
        const double a = in.left[j];
        const double b = j + 1 < in.frames() ? in.left[j + 1] : a;
        out.left[i] = static_cast<float>(a + (b - a) * (x - static_cast<double>(j)));
    }
    return out;
}

void trimSilence(Sound& sound) {
    constexpr float kThreshold = 0.004f;
    std::size_t first = 0;
    while (first < sound.frames() && std::fabs(sound.left[first]) < kThreshold) ++first;
    std::size_t last = sound.frames();
    while (last > first && std::fabs(sound.left[last - 1]) < kThreshold) --last;
    sound.left = std::vector<float>(sound.left.begin() + static_cast<std::ptrdiff_t>(first),
                                    sound.left.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace

Sound speak(const std::string& text, const SpeechStyle& style) {
    static std::atomic<int> counter{0};
    const int id = counter++;
    const auto textFile = scratchDirectory() / ("speech-" + std::to_string(id) + ".txt");
    const auto wavFile = scratchDirectory() / ("speech-" + std::to_string(id) + ".wav");
    std::ofstream(textFile) << text;
    const std::string command = "espeak-ng -v cmn-latn-pinyin -s " +
                                std::to_string(style.wordsPerMinute) + " -p " +
                                std::to_string(style.pitch) + " -w '" + wavFile.string() +
                                "' -f '" + textFile.string() + "'";
    const int status = std::system(command.c_str());
    std::filesystem::remove(textFile);
    if (status != 0) throw std::runtime_error("espeak-ng failed on \"" + text + "\"");
    Sound voice = readWav(wavFile);
    std::filesystem::remove(wavFile);
    if (voice.stereo()) throw std::runtime_error("espeak-ng gave a stereo file");
    voice = resample(voice, kSampleRate);
    trimSilence(voice);
    return voice;
}

}  // namespace assetgen::audio
