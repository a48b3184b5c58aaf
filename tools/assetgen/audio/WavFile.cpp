/*
 * Converts between float samples and 16-bit PCM WAV files. Writing assembles the whole file in
 * memory, a fixed 44-byte header followed by interleaved samples, and saves it in one go. Reading
 * loads the whole file and walks its chunks, skipping unknown ones, until the first data chunk,
 * which must come after the format chunk. Numbers are put together byte by byte, so the result
 * does not depend on the machine's byte order.
 */
#include "audio/WavFile.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>

namespace assetgen::audio {
namespace {

void putU32(std::string& out, std::uint32_t v) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<char>((v >> (8 * i)) & 0xff));
}
void putU16(std::string& out, std::uint16_t v) {
    out.push_back(static_cast<char>(v & 0xff));
    out.push_back(static_cast<char>(v >> 8));
}
std::uint32_t getU32(const std::string& in, std::size_t at) {
    std::uint32_t v = 0;
    // Goes from the highest byte down because WAV stores the lowest first. The unsigned cast stops
    // bytes of 0x80 and above from being sign-extended into the rest of the value.
    for (int i = 3; i >= 0; --i) v = (v << 8) | static_cast<unsigned char>(in[at + i]);
    return v;
}
std::uint16_t getU16(const std::string& in, std::size_t at) {
    return static_cast<std::uint16_t>(static_cast<unsigned char>(in[at]) |
                                      (static_cast<unsigned char>(in[at + 1]) << 8));
}
// Clamping first keeps the product within 16 bits: 1.0 becomes 32767 and -1.0 becomes -32767.
std::int16_t toPcm(float s) {
    return static_cast<std::int16_t>(std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f));
}

}  // namespace

void writeWav(const std::filesystem::path& path, const Sound& sound) {
    const std::uint16_t channels = sound.stereo() ? 2 : 1;
    const auto dataBytes = static_cast<std::uint32_t>(sound.frames() * channels * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out its own 8-byte header: 4 bytes for "WAVE", 24 for the fmt chunk and
    // 8 for the data header make 36.
    putU32(out, 36 + dataBytes);
    out += "WAVEfmt ";
    putU32(out, 16);
    putU16(out, 1);
    putU16(out, channels);
    putU32(out, static_cast<std::uint32_t>(sound.rate));
    // Bytes per second, then bytes per frame: mono at 22050 Hz gives 44100 and 2.
    putU32(out, static_cast<std::uint32_t>(sound.rate) * channels * 2);
    putU16(out, static_cast<std::uint16_t>(channels * 2));
    putU16(out, 16);
    out += "data";
    putU32(out, dataBytes);
    for (std::size_t i = 0; i < sound.frames(); ++i) {
        putU16(out, static_cast<std::uint16_t>(toPcm(sound.left[i])));
        if (channels == 2) putU16(out, static_cast<std::uint16_t>(toPcm(sound.right[i])));
    }
    std::ofstream file(path, std::ios::binary);
    file.write(out.data(), static_cast<std::streamsize>(out.size()));
    if (!file) throw std::runtime_error("cannot write " + path.string());
}

Sound readWav(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    // A file that cannot be opened reads as empty and is then refused by the size check below.
    const std::string in((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    auto fail = [&](const std::string& why) {
        return std::runtime_error(path.string() + ": " + why);
    };
    if (in.size() < 12 || in.compare(0, 4, "RIFF") != 0 || in.compare(8, 4, "WAVE") != 0)
        throw fail("not a RIFF WAVE file");
    int channels = 0;
    int rate = 0;
    std::size_t at = 12;
    while (at + 8 <= in.size()) {
        const std::string id = in.substr(at, 4);
        const std::size_t size = getU32(in, at + 4);
        const std::size_t body = at + 8;
        if (id == "fmt ") {
            if (size < 16 || body + 16 > in.size()) throw fail("short fmt chunk");
            if (getU16(in, body) != 1 || getU16(in, body + 14) != 16)
                throw fail("only 16-bit PCM is supported");
            channels = getU16(in, body + 2);
            rate = static_cast<int>(getU32(in, body + 4));
            if ((channels != 1 && channels != 2) || rate <= 0) throw fail("bad fmt chunk");
        } else if (id == "data") {
            if (channels == 0) throw fail("data before fmt");
            // The loop condition guarantees that body is at most in.size(), so the subtraction
            // cannot wrap around. The division below drops an incomplete last frame.
            const std::size_t bytes = std::min(size, in.size() - body);
            const std::size_t frames = bytes / (2 * static_cast<std::size_t>(channels));
            Sound sound;
            sound.rate = rate;
            sound.left.resize(frames);
            if (channels == 2) sound.right.resize(frames);
            for (std::size_t i = 0; i < frames; ++i) {
                const std::size_t p = body + i * 2 * static_cast<std::size_t>(channels);
                sound.left[i] = static_cast<std::int16_t>(getU16(in, p)) / 32768.0f;
                if (channels == 2)
                    sound.right[i] = static_cast<std::int16_t>(getU16(in, p + 2)) / 32768.0f;
            }
            return sound;
        }
        // Chunks are padded to an even length that their size does not count: a 5-byte chunk at 12
        // has its body at 20, and the next chunk starts at 26.
        at = body + size + (size & 1);
    }
    throw fail("no data chunk");
}

}  // namespace assetgen::audio
