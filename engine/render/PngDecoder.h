#pragma once
// The kinds of PNG the game ships (8-bit RGB or RGBA without a transparency
// chunk, or 8-bit palette with or without one, not interlaced) decoded in
// one pass over its rows: the image data is inflated once into the
// picture's own memory, and each row is unfiltered and premultiplied into
// its place while it is still in the cache. Any other PNG, and any file that
// does not decode cleanly this way, is left to the general decoder, which
// accepts or refuses it on its own terms.
#include <cstddef>
#include <cstdint>
#include <vector>

#include "engine/render/Image.h"

namespace engine::png {

// Inflates one zlib stream into exactly `outLength` bytes; false when the
// stream is broken or holds another length.
using ZlibInflate = bool (*)(const std::uint8_t* in, std::size_t inLength, std::uint8_t* out,
                             std::size_t outLength);

// True with `out` holding the premultiplied picture; false, with `out`
// untouched, when the bytes are not such a PNG or do not decode cleanly.
// The caller has already refused pictures above the texel limit.
bool decodePlainPng(const std::vector<std::uint8_t>& bytes, ZlibInflate inflate, Image& out);

}  // namespace engine::png
