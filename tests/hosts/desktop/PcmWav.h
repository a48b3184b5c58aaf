#pragma once
// 16-bit PCM WAV files made in memory for the mixer tests.
#include <cstdint>
#include <vector>

namespace pcm_wav {

// A RIFF/WAVE file of `samples` (interleaved when `channels` > 1).
inline std::vector<std::uint8_t> wavFile(std::uint32_t rate, std::uint32_t channels,
                                         const std::vector<std::int16_t>& samples) {
    const auto dataBytes = static_cast<std::uint32_t>(samples.size() * 2);
    std::vector<std::uint8_t> out;
    auto put = [&](std::uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i) out.push_back(static_cast<std::uint8_t>(value >> (8 * i)));
    };
    auto tag = [&](const char* name) { out.insert(out.end(), name, name + 4); };
    tag("RIFF");
    put(36 + dataBytes, 4);
    tag("WAVE");
    tag("fmt ");
    put(16, 4);
    put(1, 2);  // PCM
    put(channels, 2);
    put(rate, 4);
    put(rate * 2 * channels, 4);
    put(2 * channels, 2);
    put(16, 2);
    tag("data");
    put(dataBytes, 4);
    for (std::int16_t s : samples) put(static_cast<std::uint16_t>(s), 2);
    return out;
}

}  // namespace pcm_wav
