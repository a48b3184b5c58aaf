#pragma once
// The generated sound as a player hears it, for the tests of the sound
// generators: MP3 decoded by mpg123 (the decoder under SDL2_mixer, which
// honours the LAME tag's delay and padding) and 16-bit PCM WAV.
#include <cstddef>
#include <filesystem>
#include <string>
#include <vector>

namespace sound_test {

struct DecodedSound {
    long rate = 0;
    int channels = 0;
    std::vector<float> samples;  // interleaved, full scale 1
    std::size_t frames() const { return channels ? samples.size() / channels : 0; }
    double seconds() const { return rate ? static_cast<double>(frames()) / rate : 0; }
    // Channels averaged, one value per frame.
    std::vector<float> mono() const;
};

// False with `error` when the file is missing or cannot be decoded.
bool decodeSound(const std::filesystem::path& file, DecodedSound& out, std::string& error);

// The loudest sample of either sign.
float peakOf(const std::vector<float>& samples);
// Root mean square in dB relative to full scale (-inf for silence).
double rmsDb(const std::vector<float>& samples);
// The RMS of what is spoken in a voice: its 20 ms frames within 30 dB of
// the loudest one, so the silence around and between words does not count.
double speechRmsDb(const std::vector<float>& mono, long rate);
// Share of the energy above `hertz`, in dB (Hann-windowed spectra).
double energyAboveDb(const std::vector<float>& mono, long rate, double hertz);

}  // namespace sound_test
