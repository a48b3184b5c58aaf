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

// The same decoding done in pieces of bounded work, for the time between
// frames: asking for the picture's memory a slice at a time, inflating, then
// the rows a band at a time. The result is the one decodePlainPng gives.
class PlainDecoding {
public:
    // False when the bytes are not such a PNG. `bytes` must outlive the
    // decoding and stay unchanged.
    bool start(const std::vector<std::uint8_t>& bytes);
    // One piece; false when the picture does not decode cleanly.
    bool step(ZlibInflate inflate);
    bool done() const { return stage_ == Stage::Done; }
    // The picture, once done.
    Image take() { return std::move(image_); }

private:
    enum class Stage { Memory, Inflate, Rows, Done };
    bool convertRow(int y);

    Stage stage_ = Stage::Memory;
    const std::uint8_t* stream_ = nullptr;
    std::size_t streamLength_ = 0;
    std::vector<std::uint8_t> joined_;
    int width_ = 0, height_ = 0, bytesPerPixel_ = 0;
    bool indexed_ = false;
    std::uint32_t palette_[256] = {};
    std::size_t paletteCount_ = 0;
    std::size_t rowBytes_ = 0, stride_ = 0, rawLength_ = 0, pictureBytes_ = 0, room_ = 0;
    std::size_t prepared_ = 0;  // bytes of the picture's memory asked for so far
    int nextRow_ = 0;
    std::vector<std::uint8_t> current_, prior_;
    Image image_;
};

}  // namespace engine::png
