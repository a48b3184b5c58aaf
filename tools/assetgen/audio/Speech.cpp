/*
 * Produces speech by running two command-line programs over scratch files: espeak-ng writes a WAV
 * file and sox converts it to the wanted rate. The result is read back, checked to be mono,
 * trimmed of quiet edges and briefly faded. The call blocks until both programs have finished.
 */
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

void trimSilence(Sound& sound) {
    constexpr float kThreshold = 0.004f;
    std::size_t first = 0;
    while (first < sound.frames() && std::fabs(sound.left[first]) < kThreshold) ++first;
    // Stopping at `first` makes an entirely quiet sound come out empty instead of running past the
    // start.
    std::size_t last = sound.frames();
    while (last > first && std::fabs(sound.left[last - 1]) < kThreshold) --last;
    sound.left = std::vector<float>(sound.left.begin() + static_cast<std::ptrdiff_t>(first),
                                    sound.left.begin() + static_cast<std::ptrdiff_t>(last));
}

}  // namespace

Sound speak(const std::string& pinyin, const SpeechStyle& style, int rate) {
    // Shared by all calls and atomic, so voices spoken on several threads at once get different
    // scratch file names.
    static std::atomic<int> counter{0};
    const std::string id = std::to_string(counter++);
    const auto textFile = scratchDirectory() / ("speech-" + id + ".txt");
    const auto spokenFile = scratchDirectory() / ("speech-" + id + ".wav");
    const auto wavFile = scratchDirectory() / ("speech-" + id + "-rated.wav");
    // The temporary stream closes at the end of this statement, so the text is on file before the
    // command starts. Passing it by file also keeps the pinyin out of the shell's quoting.
    std::ofstream(textFile) << pinyin;
    // espeak-ng speaks at 22050 Hz. sox's very-high-quality resampler keeps
    // the band above the voice empty; interpolating between samples left
    // mirror images of the voice between 11 and 22 kHz.
    const std::string command = "espeak-ng -v cmn-latn-pinyin+" + style.variant + " -s " +
                                std::to_string(style.wordsPerMinute) + " -p " +
                                std::to_string(style.pitch) + " -w '" + spokenFile.string() +
                                "' -f '" + textFile.string() + "' && sox -R -D -G '" +
                                spokenFile.string() + "' -r " + std::to_string(rate) + " '" +
                                wavFile.string() + "' rate -v";
    // The && skips sox when espeak-ng fails, so one status covers both programs.
    const int status = std::system(command.c_str());
    // Both inputs are removed before the status check, so a failed command does not leave them
    // behind.
    std::filesystem::remove(textFile);
    std::filesystem::remove(spokenFile);
    if (status != 0) throw std::runtime_error("espeak-ng or sox failed on \"" + pinyin + "\"");
    Sound voice = readWav(wavFile);
    std::filesystem::remove(wavFile);
    if (voice.stereo()) throw std::runtime_error("espeak-ng gave a stereo file");
    trimSilence(voice);
    // The trim cuts where the voice is already quiet but not silent.
    fadeEdges(voice, 0.003, 0.003);
    return voice;
}

}  // namespace assetgen::audio
