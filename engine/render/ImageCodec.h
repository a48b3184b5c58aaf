#pragma once
// Picture decoding and PNG encoding (stb_image_write). The kind of PNG the game
// ships goes through our own row decoder (PngDecoder.h); every other PNG and
// every JPEG through stb_image. Both decode alike on every host.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace engine {

// Pictures with more texels than this are refused before decoding.
inline constexpr std::int64_t kMaxImageTexels = 16 * 1024 * 1024;
// No block a decoder allocates is larger: decoders size their buffers from
// header fields, so a crafted header could ask for gigabytes.
inline constexpr std::size_t kMaxDecodeAllocation = 64u << 20;

// Decodes PNG or JPEG bytes into a premultiplied image. False with `error`
// describing the fault (the caller adds the file name).
bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out, std::string& error);
// Encodes a premultiplied image as a straight-alpha PNG.
bool encodePng(const Image& image, std::vector<std::uint8_t>& out);

}  // namespace engine
