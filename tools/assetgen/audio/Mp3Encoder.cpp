#include "audio/Mp3Encoder.h"

#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <stdexcept>
#include <string>

#include "audio/WavFile.h"

namespace assetgen::audio {
namespace {

std::string quoted(const std::filesystem::path& path) {
    std::string out = "'";
    for (char c : path.string()) out += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return out + "'";
}

}  // namespace

std::filesystem::path scratchDirectory() {
    // Removed with everything left in it when the program ends.
    struct Scratch {
        std::filesystem::path path;
        Scratch()
            : path(std::filesystem::temp_directory_path() /
                   ("bimo-assetgen-audio-" + std::to_string(::getpid()))) {
            std::filesystem::create_directories(path);
        }
        ~Scratch() {
            std::error_code ignored;
            std::filesystem::remove_all(path, ignored);
        }
    };
    static const Scratch scratch;
    return scratch.path;
}

void encodeMp3(const Sound& sound, const std::filesystem::path& out, int kbps) {
    static std::atomic<int> counter{0};
    const auto wav = scratchDirectory() / ("encode-" + std::to_string(counter++) + ".wav");
    writeWav(wav, sound);
    std::filesystem::create_directories(out.parent_path());
    // --noreplaygain: no loudness analysis written into the Xing frame.
    // Every frame at `kbps` through average-bitrate mode pinned to it, not
    // --cbr: under --cbr lame gives the Info frame the stream's bitrate and
    // leaves it out where that frame is too small to hold the LAME tag (at
    // 48 kbit/s and below, where lame resamples to MPEG-2 rates), and then
    // every decoder plays the encoder's delay and padding as well.
    const std::string rate = std::to_string(kbps);
    const std::string command = "lame --quiet --noreplaygain --abr " + rate + " -b " + rate +
                                " -B " + rate + " -F" + (sound.stereo() ? " -m j " : " -m m ") +
                                quoted(wav) + " " + quoted(out);
    const int status = std::system(command.c_str());
    std::filesystem::remove(wav);
    if (status != 0) throw std::runtime_error("lame failed for " + out.string());
}

}  // namespace assetgen::audio
