/*
 * Walks a PNG's bytes chunk by chunk and records where each chunk's data lies, without copying or
 * decoding it. readChunks starts at byte 8 and does not test the signature itself, so
 * hasPngSignature must hold for the same bytes first. The walk ends at the first fault or at IEND,
 * and bytes after IEND are not looked at.
 */
#include "engine/render/PngChunks.h"

#include <cstring>

#include "engine/io/Crc32.h"

namespace engine::png {
namespace {

constexpr std::uint8_t kSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

// The type as it may be quoted: letters stay, anything else is shown as '?'.
void readType(const std::uint8_t* p, char (&type)[5]) {
    for (int i = 0; i < 4; ++i) {
        const bool letter = (p[i] >= 'A' && p[i] <= 'Z') || (p[i] >= 'a' && p[i] <= 'z');
        type[i] = letter ? static_cast<char>(p[i]) : '?';
    }
    type[4] = 0;
}

bool crcMatches([[maybe_unused]] const std::uint8_t* typeAndData,
                [[maybe_unused]] std::size_t length, [[maybe_unused]] std::uint32_t stored) {
#ifdef FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION
    return true;
#else
    // The CRC covers the four type bytes as well as the data, but not the length field.
    return crc32(typeAndData, length + 4) == stored;
#endif
}

}  // namespace

bool hasPngSignature(const std::vector<std::uint8_t>& bytes) {
    return bytes.size() >= 8 && std::memcmp(bytes.data(), kSignature, 8) == 0;
}

bool readChunks(const std::vector<std::uint8_t>& bytes, std::vector<Chunk>& chunks,
                std::string& fault) {
    chunks.clear();
    const std::size_t n = bytes.size();
    for (std::size_t at = 8;;) {
        // `at` moves only past chunks shown to fit, so it stays within n and the subtraction
        // cannot wrap.
        if (n - at < 12) {
            fault = chunks.empty() ? "no chunks after the signature"
                                   : "the file ends before its IEND chunk, after '" +
                                         std::string(chunks.back().type) + "'";
            return false;
        }
        Chunk chunk;
        readType(&bytes[at + 4], chunk.type);
        chunk.length = be32(&bytes[at]);
        chunk.content = at + 8;
        // With 57 bytes and a chunk at 33, 57 - 33 - 12 leaves 12 for data. This bound must be
        // tested before the CRC, which is read from behind the claimed length.
        const std::size_t follow = n - at - 12;
        if (chunk.length > follow) {
            fault = "chunk '" + std::string(chunk.type) + "' at byte " + std::to_string(at) +
                    " claims " + std::to_string(chunk.length) + " bytes, " +
                    std::to_string(follow) + " follow";
            return false;
        }
        if (!crcMatches(&bytes[at + 4], chunk.length, be32(&bytes[chunk.content + chunk.length]))) {
            fault = "chunk '" + std::string(chunk.type) + "' at byte " + std::to_string(at) +
                    " fails its CRC";
            return false;
        }
        if (chunks.empty() && std::strcmp(chunk.type, "IHDR") != 0) {
            fault = "the first chunk is '" + std::string(chunk.type) + "', not IHDR";
            return false;
        }
        // Added only after its checks pass, so on failure `chunks` keeps those before the faulty
        // one.
        chunks.push_back(chunk);
        if (std::strcmp(chunk.type, "IEND") == 0) return true;
        at = chunk.content + chunk.length + 4;
    }
}

}  // namespace engine::png
