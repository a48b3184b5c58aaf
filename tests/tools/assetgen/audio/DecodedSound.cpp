/*
 * Decodes MP3 and WAV files to float samples and measures their loudness and spectrum for the
 * sound tests. decodeSound() picks the decoder and fills in the rate, the channel count and the
 * interleaved samples; mono() then averages the channels for the measures that expect a single
 * one. Levels are ten times the base-10 logarithm of a mean square, so 0 dB is a mean square of 1.
 */
#include "DecodedSound.h"

#include <mpg123.h>

#include <algorithm>
#include <cmath>
#include <complex>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <limits>
#include <numbers>

namespace sound_test {
namespace {

bool decodeMp3(const std::filesystem::path& file, DecodedSound& out, std::string& error) {
    // A local static, so the library is set up once, before the first handle is made.
    static const int initialised = mpg123_init();
    (void)initialised;
    int status = 0;
    mpg123_handle* handle = mpg123_new(nullptr, &status);
    if (!handle) {
        // Without a handle to ask, the text has to come from the bare status code.
        error = mpg123_plain_strerror(status);
        return false;
    }
    // Gapless decoding trims the delay and padding an encoder adds, which would otherwise lengthen
    // the sound with silence.
    mpg123_param(handle, MPG123_FLAGS, MPG123_GAPLESS | MPG123_FORCE_FLOAT | MPG123_QUIET, 0);
    bool ok = mpg123_open(handle, file.c_str()) == MPG123_OK;
    int encoding = 0;
    ok = ok && mpg123_getformat(handle, &out.rate, &out.channels, &encoding) == MPG123_OK;
    if (ok) {
        // Leaves the file's own rate and channel count, as floats, as the one format allowed.
        mpg123_format_none(handle);
        mpg123_format(handle, out.rate, out.channels, MPG123_ENC_FLOAT_32);
        std::vector<unsigned char> buffer(1 << 16);
        for (;;) {
            std::size_t done = 0;
            status = mpg123_read(handle, buffer.data(), buffer.size(), &done);
            const auto* first = reinterpret_cast<const float*>(buffer.data());
            // done counts bytes: a full buffer of 65536 holds 16384 floats. They are kept before
            // the status is looked at, since samples may arrive with the closing status.
            out.samples.insert(out.samples.end(), first, first + done / sizeof(float));
            if (status == MPG123_DONE) break;
            // A new-format status is a notice, not a failure, so reading goes on.
            if (status != MPG123_OK && status != MPG123_NEW_FORMAT) {
                ok = false;
                break;
            }
        }
    }
    // Must be read before the handle is deleted.
    if (!ok) error = mpg123_strerror(handle);
    mpg123_close(handle);
    mpg123_delete(handle);
    return ok;
}

// Little-endian, built from the highest byte down: 0x44 0xAC becomes 0xAC44, or 44100. The caller
// makes sure the bytes exist.
std::uint32_t little(const std::vector<unsigned char>& b, std::size_t at, int bytes) {
    std::uint32_t value = 0;
    for (int i = bytes - 1; i >= 0; --i) value = value << 8 | b[at + static_cast<std::size_t>(i)];
    return value;
}

bool decodeWav(const std::filesystem::path& file, DecodedSound& out, std::string& error) {
    std::ifstream in(file, std::ios::binary);
    const std::vector<unsigned char> b{std::istreambuf_iterator<char>(in), {}};
    if (b.size() < 12 || std::string(b.begin(), b.begin() + 4) != "RIFF") {
        error = "not a RIFF file";
        return false;
    }
    int bits = 0;
    // Walks the chunks after the 12-byte RIFF header, each with a 4-byte id and a 4-byte size. The
    // format chunk must come before the data, because bits stays 0 until it is read.
    for (std::size_t at = 12; at + 8 <= b.size();) {
        const std::string id(b.begin() + static_cast<std::ptrdiff_t>(at),
                             b.begin() + static_cast<std::ptrdiff_t>(at + 4));
        const std::size_t size = little(b, at + 4, 4);
        const std::size_t body = at + 8;
        // A chunk that claims more than the file holds ends the walk, and the file is refused
        // below.
        if (body + size > b.size()) break;
        if (id == "fmt ") {
            out.channels = static_cast<int>(little(b, body + 2, 2));
            out.rate = static_cast<long>(little(b, body + 4, 4));
            bits = static_cast<int>(little(b, body + 14, 2));
        } else if (id == "data" && bits == 16) {
            // The cast to 16 bits brings back the sign, so 0xFFFF is -1 and the results run from
            // -1 to just under 1. An odd last byte is left out.
            for (std::size_t i = body; i + 1 < body + size; i += 2)
                out.samples.push_back(static_cast<std::int16_t>(little(b, i, 2)) / 32768.0f);
            return out.channels > 0;
        }
        // Chunks are padded to an even length: a size of 5 takes up 6 bytes.
        at = body + size + (size & 1);
    }
    error = "no 16-bit PCM data";
    return false;
}

// Forward transform in place, without scaling. The length must be a power of two.
void fft(std::vector<std::complex<double>>& a) {
    const std::size_t n = a.size();
    // Puts the values in bit-reversed order, with j counting from the top bit down: for 8 values
    // it runs 0, 4, 2, 6, 1, 5, 3, 7. Testing i < j swaps each pair once and not back again.
    for (std::size_t i = 1, j = 0; i < n; ++i) {
        std::size_t bit = n >> 1;
        for (; j & bit; bit >>= 1) j ^= bit;
        j ^= bit;
        if (i < j) std::swap(a[i], a[j]);
    }
    // Joins transforms of half the length into longer ones, doubling until the whole array is one.
    for (std::size_t len = 2; len <= n; len <<= 1) {
        const auto step = std::polar(1.0, -2 * std::numbers::pi / static_cast<double>(len));
        for (std::size_t i = 0; i < n; i += len) {
            std::complex<double> w = 1;
            for (std::size_t k = 0; k < len / 2; ++k, w *= step) {
                const auto u = a[i + k], v = a[i + k + len / 2] * w;
                a[i + k] = u + v;
                a[i + k + len / 2] = u - v;
            }
        }
    }
}

}  // namespace

std::vector<float> DecodedSound::mono() const {
    std::vector<float> out(frames());
    for (std::size_t f = 0; f < out.size(); ++f) {
        float sum = 0;
        for (int c = 0; c < channels; ++c) sum += samples[f * channels + c];
        out[f] = sum / static_cast<float>(channels);
    }
    return out;
}

bool decodeSound(const std::filesystem::path& file, DecodedSound& out, std::string& error) {
    // The decoders append, so samples from an earlier call must go first.
    out = {};
    if (!std::filesystem::exists(file)) {
        error = "missing";
        return false;
    }
    // The match is exact: whatever does not end in ".wav" goes to the MP3 decoder.
    return file.extension() == ".wav" ? decodeWav(file, out, error) : decodeMp3(file, out, error);
}

float peakOf(const std::vector<float>& samples) {
    float peak = 0;
    for (float s : samples) peak = std::max(peak, std::fabs(s));
    return peak;
}

// Empty input and pure silence both give minus infinity. A constant 0.5 has a mean square of 0.25,
// about -6 dB.
double rmsDb(const std::vector<float>& samples) {
    double sum = 0;
    for (float s : samples) sum += static_cast<double>(s) * s;
    return samples.empty() ? -std::numeric_limits<double>::infinity()
                           : 10 * std::log10(sum / static_cast<double>(samples.size()));
}

// Level of the loud parts only, from 20 ms frames (882 samples at 44100 Hz); a part frame at the
// end is dropped.
double speechRmsDb(const std::vector<float>& mono, long rate) {
    const auto frame = static_cast<std::size_t>(rate / 50);
    std::vector<double> energies;
    for (std::size_t at = 0; at + frame <= mono.size(); at += frame) {
        double sum = 0;
        for (std::size_t i = at; i < at + frame; ++i) sum += static_cast<double>(mono[i]) * mono[i];
        energies.push_back(sum / static_cast<double>(frame));
    }
    if (energies.empty()) return -std::numeric_limits<double>::infinity();
    // Frames more than 30 dB below this one, under a thousandth of its energy, are skipped, so
    // pauses do not pull the level down. The loudest frame itself passes, so counted is at least
    // 1.
    const double loudest = *std::max_element(energies.begin(), energies.end());
    double sum = 0;
    int counted = 0;
    for (double e : energies)
        if (e >= loudest / 1000) sum += e, ++counted;
    return 10 * std::log10(sum / counted);
}

// Share of the energy above hertz: a tenth of it gives -10 dB. Needs at least 2048 samples that
// are not silent.
double energyAboveDb(const std::vector<float>& mono, long rate, double hertz) {
    constexpr std::size_t kSize = 2048;
    double above = 0, total = 0;
    std::vector<std::complex<double>> bins(kSize);
    // Windows overlap by half, so samples faded at the edge of one lie near the middle of the
    // next.
    for (std::size_t at = 0; at + kSize <= mono.size(); at += kSize / 2) {
        for (std::size_t i = 0; i < kSize; ++i) {
            const double hann =
                0.5 - 0.5 * std::cos(2 * std::numbers::pi * static_cast<double>(i) / kSize);
            bins[i] = mono[at + i] * hann;
        }
        fft(bins);
        // Bin 0 is the constant offset, and for real input the upper half mirrors the lower, so
        // both are left out.
        for (std::size_t k = 1; k < kSize / 2; ++k) {
            const double power = std::norm(bins[k]);
            total += power;
            // Bin k stands for k * rate / 2048 Hz: at 44100 Hz, bin 372 is about 8010 Hz.
            if (static_cast<double>(k) * static_cast<double>(rate) / kSize > hertz) above += power;
        }
    }
    return 10 * std::log10(above / total);
}

}  // namespace sound_test
