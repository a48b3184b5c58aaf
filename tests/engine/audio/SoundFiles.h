#pragma once
// Sound files built byte by byte: only their headers matter to the duration
// reader, so the payload is silence of the right length.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace engine::testsound {

inline void put32le(std::vector<std::uint8_t>& out, std::uint32_t v) {
    for (int s : {0, 8, 16, 24}) out.push_back(static_cast<std::uint8_t>(v >> s));
}
inline void put16le(std::vector<std::uint8_t>& out, std::uint16_t v) {
    out.push_back(static_cast<std::uint8_t>(v));
    out.push_back(static_cast<std::uint8_t>(v >> 8));
}
// Byte by byte: a range insert into an empty vector makes g++ 12 at -O3 warn
// of an overflow that cannot happen.
inline void putTag(std::vector<std::uint8_t>& out, const char* tag) {
    for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(tag[i]));
}

// PCM WAV with an odd-sized chunk before the data, as some editors write.
inline std::vector<std::uint8_t> wav(int rate, int channels, int bits, double seconds) {
    const std::uint32_t byteRate = static_cast<std::uint32_t>(rate * channels * bits / 8);
    const std::uint32_t dataSize = static_cast<std::uint32_t>(byteRate * seconds);
    std::vector<std::uint8_t> out;
    putTag(out, "RIFF");
    put32le(out, 0);  // patched below
    putTag(out, "WAVE");
    putTag(out, "fmt ");
    put32le(out, 16);
    put16le(out, 1);
    put16le(out, static_cast<std::uint16_t>(channels));
    put32le(out, static_cast<std::uint32_t>(rate));
    put32le(out, byteRate);
    put16le(out, static_cast<std::uint16_t>(channels * bits / 8));
    put16le(out, static_cast<std::uint16_t>(bits));
    putTag(out, "LIST");
    put32le(out, 3);
    out.insert(out.end(), {'a', 'b', 'c', 0});  // 3 bytes + pad byte
    putTag(out, "data");
    put32le(out, dataSize);
    out.resize(out.size() + dataSize, 0);
    const std::uint32_t riffSize = static_cast<std::uint32_t>(out.size() - 8);
    std::memcpy(out.data() + 4, &riffSize, 4);
    return out;
}

// `frames` layer III frames after `header` (4 bytes), each `length` bytes.
inline void appendFrames(std::vector<std::uint8_t>& out, const std::uint8_t (&header)[4],
                         int length, int frames) {
    for (int i = 0; i < frames; ++i) {
        out.insert(out.end(), header, header + 4);
        out.resize(out.size() + length - 4, 0);
    }
}

// MPEG-1 layer III, 128 kbit/s, 44.1 kHz, stereo: 417-byte frames of 1152 samples.
inline constexpr std::uint8_t kMpeg1Header[4] = {0xff, 0xfb, 0x90, 0x00};
inline constexpr int kMpeg1FrameBytes = 417;

// An ID3v2 tag of `size` payload bytes.
inline void appendId3(std::vector<std::uint8_t>& out, std::uint32_t size) {
    putTag(out, "ID3\x04");
    put16le(out, 0);  // revision 0, no flags
    for (int s : {21, 14, 7, 0}) out.push_back(static_cast<std::uint8_t>(size >> s & 0x7f));
    out.resize(out.size() + size, 0);
}

// A Xing "Info" frame counting `frames` frames after it, with a LAME tag
// recording encoder delay and padding.
inline void appendInfoFrame(std::vector<std::uint8_t>& out, int delay, int padding,
                            std::uint32_t frames = 0) {
    std::vector<std::uint8_t> frame(kMpeg1FrameBytes, 0);
    std::memcpy(frame.data(), kMpeg1Header, 4);
    const std::size_t xing = 4 + 32;
    std::memcpy(frame.data() + xing, "Info", 4);
    frame[xing + 7] = 0x0f;  // frames, bytes, seek table, quality
    for (int k = 0; k < 4; ++k)
        frame[xing + 8 + k] = static_cast<std::uint8_t>(frames >> (24 - 8 * k));
    const std::size_t lame = xing + 8 + 4 + 4 + 100 + 4;
    std::memcpy(frame.data() + lame, "LAME3.100", 9);
    frame[lame + 21] = static_cast<std::uint8_t>(delay >> 4);
    frame[lame + 22] = static_cast<std::uint8_t>((delay & 0xf) << 4 | padding >> 8);
    frame[lame + 23] = static_cast<std::uint8_t>(padding);
    out.insert(out.end(), frame.begin(), frame.end());
}

inline std::vector<std::uint8_t> mp3(int frames) {
    std::vector<std::uint8_t> out;
    appendFrames(out, kMpeg1Header, kMpeg1FrameBytes, frames);
    return out;
}

}  // namespace engine::testsound
