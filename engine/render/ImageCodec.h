#pragma once
// Picture decoding and PNG encoding (stb_image_write). The kind of PNG the game
// ships goes through our own row decoder (PngDecoder.h); every other PNG and
// every JPEG through stb_image. Both decode alike on every host.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/io/LoadLimits.h"
#include "engine/render/Image.h"

namespace engine {

namespace png {
class PlainDecoding;
}

// Decodes PNG or JPEG bytes into a premultiplied image. Pictures beyond the
// side or texel limit (LoadLimits.h) are refused before decoding, whatever
// their format; a PNG's chunks are checked first (PngChunks.h). False with
// `error` describing the fault (the caller adds the file name).
bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out, std::string& error);
// decodeImage in pieces of bounded work (about a millisecond each for the
// kind of PNG the game ships; any other file is decoded in one piece), for
// the time between frames. The picture, or the failure, is decodeImage's.
class ImageDecoding {
public:
    // `bytes` must outlive the decoding and stay unchanged.
    explicit ImageDecoding(const std::vector<std::uint8_t>& bytes);
    ~ImageDecoding();
    // One piece; false, with `error` as decodeImage gives it, on failure.
    bool step(std::string& error);
    bool done() const { return done_; }
    // The picture, once done.
    Image take() { return std::move(image_); }

private:
    const std::vector<std::uint8_t>& bytes_;
    std::unique_ptr<png::PlainDecoding> plain_;
    Image image_;
    bool done_ = false;
};

// Encodes a premultiplied image as a straight-alpha PNG.
bool encodePng(const Image& image, std::vector<std::uint8_t>& out);
// Encodes `width` x `height` grey levels (one byte a texel, rows top first)
// as a greyscale PNG: a quarter of the work of a colour picture.
bool encodeGreyPng(const std::vector<std::uint8_t>& grey, int width, int height,
                   std::vector<std::uint8_t>& out);

}  // namespace engine
