#pragma once
// A PNG's chunk structure, checked before any decoder sees the file: every
// chunk whole (its length within the bytes that follow) with a matching CRC,
// the header first and the end chunk present. The decoders then meet no
// length they would have to trust, and a file cut short or damaged is named
// for what it is.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine::png {

// Whether `bytes` starts with the PNG signature.
bool hasPngSignature(const std::vector<std::uint8_t>& bytes);

struct Chunk {
    char type[5] = {};        // "IDAT", NUL-terminated
    std::size_t content = 0;  // offset of its data
    std::size_t length = 0;   // bytes of data
};

// The chunks of a PNG up to and including its end chunk, in file order.
// False with `fault` ("chunk 'IDAT' at byte 33 claims 2147483648 bytes, 12
// follow") when any is cut short, fails its CRC, or the end never comes.
// Fuzzing builds (FUZZING_BUILD_MODE_UNSAFE_FOR_PRODUCTION) skip the CRC
// comparison, so mutated files reach the decoders behind it.
bool readChunks(const std::vector<std::uint8_t>& bytes, std::vector<Chunk>& chunks,
                std::string& fault);

}  // namespace engine::png
