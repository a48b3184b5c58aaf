#pragma once
// The CRC-32 of PNG chunks and gzip members (ISO 3309, as zlib computes it).
#include <cstddef>
#include <cstdint>

namespace engine {

// The CRC of `length` bytes at `data`, continuing from `crc` (0 to start).
std::uint32_t crc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc = 0);

// The table-driven form that builds without libdeflate (the WebAssembly
// build); built on every host so it can be checked against libdeflate's.
namespace crc32_detail {
std::uint32_t tableCrc32(const std::uint8_t* data, std::size_t length, std::uint32_t crc);
}  // namespace crc32_detail

}  // namespace engine
