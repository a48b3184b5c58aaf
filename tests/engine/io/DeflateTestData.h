#pragma once
// Compressed samples for the inflate and tile-map tests: stored-block
// streams built here (so any payload can be wrapped), and short streams
// that a real compressor produced (fixed and dynamic Huffman blocks).
#include <cstdint>
#include <string>
#include <vector>

namespace engine::testdata {

inline std::uint32_t adler32(const std::vector<std::uint8_t>& data) {
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t byte : data) a = (a + byte) % 65521, b = (b + a) % 65521;
    return b << 16 | a;
}

inline std::uint32_t crc32(const std::vector<std::uint8_t>& data) {
    std::uint32_t c = 0xffffffffu;
    for (std::uint8_t byte : data) {
        c ^= byte;
        for (int k = 0; k < 8; ++k) c = c & 1 ? 0xedb88320u ^ (c >> 1) : c >> 1;
    }
    return c ^ 0xffffffffu;
}

// Deflate data made of stored blocks of at most 65535 bytes.
inline std::vector<std::uint8_t> storedDeflate(const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out;
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(65535, payload.size() - at);
        const bool last = at + n == payload.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), payload.begin() + at, payload.begin() + at + n);
        at += n;
    } while (at < payload.size());
    return out;
}

inline std::vector<std::uint8_t> storedZlib(const std::vector<std::uint8_t>& payload) {
    std::vector<std::uint8_t> out = {0x78, 0x01};
    const std::vector<std::uint8_t> body = storedDeflate(payload);
    out.insert(out.end(), body.begin(), body.end());
    const std::uint32_t sum = adler32(payload);
    for (int shift : {24, 16, 8, 0}) out.push_back(static_cast<std::uint8_t>(sum >> shift));
    return out;
}

inline std::vector<std::uint8_t> storedGzip(const std::vector<std::uint8_t>& payload) {
    // Header with a file name, as the gzip tool writes it.
    std::vector<std::uint8_t> out = {0x1f, 0x8b, 8, 8, 0, 0, 0, 0, 0, 3, 'm', '.', 't', 0};
    const std::vector<std::uint8_t> body = storedDeflate(payload);
    out.insert(out.end(), body.begin(), body.end());
    const std::uint32_t size = static_cast<std::uint32_t>(payload.size());
    for (std::uint32_t word : {crc32(payload), size}) {
        for (int shift : {0, 8, 16, 24}) out.push_back(static_cast<std::uint8_t>(word >> shift));
    }
    return out;
}

// Layer data (little-endian 32-bit gids) as the maps store it.
inline std::vector<std::uint8_t> gidBytes(const std::vector<std::uint32_t>& gids) {
    std::vector<std::uint8_t> out;
    for (std::uint32_t gid : gids) {
        for (int shift : {0, 8, 16, 24}) out.push_back(static_cast<std::uint8_t>(gid >> shift));
    }
    return out;
}

// gzip -9 of the bytes 1..8 repeated 50 times (400 bytes), base64.
inline const char* kGzipOneToEight = "H4sIAAAAAAACA2NkYmZhZWPnYBylBwUNAIGaApaQAQAA";
// zlib -9 of "hello hello hello hello world", base64.
inline const char* kZlibHello = "eNrLSM3JyVfIwCDL84tyUgCjigr5";

}  // namespace engine::testdata
