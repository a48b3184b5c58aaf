#pragma once
// Deflate decompression for tile-map layer data. Our own small decoder
// rather than zlib, whose library the WebAssembly toolchain lacks; it never
// writes more than the caller's cap, so a hostile stream cannot inflate into
// gigabytes.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace engine {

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
