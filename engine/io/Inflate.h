#pragma once
// Deflate decompression. The loaders (pictures, tile-map layers) inflate
// through inflateExactly: libdeflate where the build has it, four times as
// fast, and where it does not (the WebAssembly toolchain lacks it) our own
// small decoder, which the other functions here are. Neither writes more than
// the caller's room, so a hostile stream cannot inflate into gigabytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

enum class DeflateWrapper { Zlib, Gzip };

// `in` holds a zlib stream or a gzip member that inflates to exactly
// `outLength` bytes, written to `out`; false, with the reason, otherwise.
bool inflateExactly(DeflateWrapper wrapper, const std::uint8_t* in, std::size_t inLength,
                    std::uint8_t* out, std::size_t outLength, std::string& error);

// A zlib stream (RFC 1950): header, deflate data, Adler-32 checked.
bool inflateZlib(const std::vector<std::uint8_t>& in, std::size_t maxOut,
                 std::vector<std::uint8_t>& out, std::string& error);
// A gzip member (RFC 1952): header skipped, deflate data, CRC-32 and size checked.
bool inflateGzip(const std::vector<std::uint8_t>& in, std::size_t maxOut,
                 std::vector<std::uint8_t>& out, std::string& error);
// Raw deflate data (RFC 1951) starting at `offset`; `consumed` receives the
// offset just past the final block.
bool inflateRaw(const std::vector<std::uint8_t>& in, std::size_t offset, std::size_t maxOut,
                std::vector<std::uint8_t>& out, std::size_t& consumed, std::string& error);

}  // namespace engine
