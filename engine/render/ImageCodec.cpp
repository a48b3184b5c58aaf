#include "engine/render/ImageCodec.h"

#include <cstdlib>
#include <cstring>
#include <memory>

#include "engine/io/Inflate.h"
#include "engine/render/PngChunks.h"
#include "engine/render/PngDecoder.h"

namespace {

// Zeroed, because stb_image's JPEG decoder reads the Huffman tables of its
// state block even when the file never defined them: from fresh memory that
// is left over from an earlier decode, a table whose symbol index runs past
// its arrays. Zeroed tables decode as empty instead.
void* cappedMalloc(std::size_t size) {
    return size > engine::kMaxDecodeAllocation ? nullptr : std::calloc(1, size);
}
void* cappedRealloc(void* p, std::size_t size) {
    return size > engine::kMaxDecodeAllocation ? nullptr : std::realloc(p, size);
}

}  // namespace

#define STB_IMAGE_IMPLEMENTATION
#define STBI_ONLY_PNG
#define STBI_ONLY_JPEG
#define STBI_NO_STDIO
// Above any side a JPEG can have: withinLimit, not stb_image, refuses a
// picture for its size, in the same words for every format.
#define STBI_MAX_DIMENSIONS (1 << 16)
#define STBI_MALLOC(size) cappedMalloc(size)
#define STBI_REALLOC(p, size) cappedRealloc(p, size)
#define STBI_FREE(p) std::free(p)
#include <stb_image.h>

#define STB_IMAGE_WRITE_IMPLEMENTATION
#define STBI_WRITE_NO_STDIO
#include <stb_image_write.h>

namespace engine {
namespace {

// stb_image 2.27 builds each Huffman table into a 257-entry array without
// checking that the code counts add up to at most 256, so a damaged JPEG
// writes past it. Every place that stb_image could take for a table
// definition (marker 0xFFC4, which valid entropy-coded data never holds) is
// read the way it reads one, and a count above 256 refuses the file.
bool huffmanTablesFit(const std::vector<std::uint8_t>& bytes) {
    const std::size_t n = bytes.size();
    // stb_image takes any run of 0xFF fill bytes before the start marker.
    std::size_t start = 0;
    while (start < n && bytes[start] == 0xFF) ++start;
    if (start == 0 || start == n || bytes[start] != 0xD8) return true;  // not a JPEG
    const auto byteAt = [&](std::size_t k) -> unsigned { return k < n ? bytes[k] : 0; };
    for (std::size_t p = start + 1; p + 1 < n; ++p) {
        if (bytes[p] != 0xFF || bytes[p + 1] != 0xC4) continue;
        std::size_t at = p + 4;
        long remaining = long(byteAt(p + 2) << 8 | byteAt(p + 3)) - 2;
        while (remaining > 0) {
            unsigned codes = 0;
            for (std::size_t k = 1; k <= 16; ++k) codes += byteAt(at + k);
            if (codes > 256) return false;
            at += 17 + codes;
            remaining -= 17 + long(codes);
        }
    }
    return true;
}

// A PNG's chunks checked, and the size its header claims read, before any
// decoder sees it: stb_image, which tries every format in turn, would report
// an oversized PNG as an unknown type, grow its buffer for a chunk before
// checking the bytes are there, and copy an empty first image-data chunk
// from a null buffer (undefined even for no bytes).
bool checkPng(const std::vector<std::uint8_t>& bytes, std::int64_t& w, std::int64_t& h,
              std::string& error) {
    std::vector<png::Chunk> chunks;
    std::string fault;
    if (!png::readChunks(bytes, chunks, fault)) {
        error = "corrupt picture (" + fault + ")";
        return false;
    }
    if (chunks.front().length != 13) {
        error = "corrupt picture (a header of " + std::to_string(chunks.front().length) +
                " bytes, not 13)";
        return false;
    }
    const std::uint8_t* header = &bytes[chunks.front().content];
    const auto be32 = [](const std::uint8_t* p) {
        return std::int64_t{p[0]} << 24 | std::int64_t{p[1]} << 16 | std::int64_t{p[2]} << 8 |
               std::int64_t{p[3]};
    };
    w = be32(header), h = be32(header + 4);
    for (const png::Chunk& chunk : chunks) {
        if (std::strcmp(chunk.type, "IDAT") != 0) continue;
        if (chunk.length > 0) return true;
        error = "corrupt picture (empty image data)";
        return false;
    }
    error = "corrupt picture (no image data)";
    return false;
}

// The image data inflated into a buffer of exactly the expected size.
bool inflatePictureData(const std::uint8_t* in, std::size_t inLength, std::uint8_t* out,
                        std::size_t outLength) {
    std::string ignored;
    return inflateExactly(DeflateWrapper::Zlib, in, inLength, out, outLength, ignored);
}

bool withinLimit(std::int64_t w, std::int64_t h, std::string& error) {
    const std::string size = "picture of " + std::to_string(w) + " x " + std::to_string(h);
    if (w <= 0 || h <= 0) {
        error = "corrupt picture (a " + size + ")";
    } else if (w > kMaxImageSide || h > kMaxImageSide) {
        error = size + " exceeds the limit of " + std::to_string(kMaxImageSide) + " texels a side";
    } else if (w * h > kMaxImageTexels) {
        error = size + " exceeds the limit of " + std::to_string(kMaxImageTexels) + " texels";
    } else {
        return true;
    }
    return false;
}

// stb_image's reason in words of its own; with every picture within the
// limits fitting the allocation cap, running out means data beyond what the
// picture's size holds.
std::string decoderFault() {
    const std::string reason = stbi_failure_reason() ? stbi_failure_reason() : "";
    if (reason == "outofmem") return "image data beyond what its size holds";
    return reason.empty() ? "undecodable image data" : reason;
}

}  // namespace

bool decodeImage(const std::vector<std::uint8_t>& bytes, Image& out, std::string& error) {
    if (bytes.empty()) {
        error = "empty file";
        return false;
    }
    if (bytes.size() > static_cast<std::size_t>(INT32_MAX)) {
        error = "file too large";
        return false;
    }
    const int length = static_cast<int>(bytes.size());
    int w = 0, h = 0, channels = 0;
    if (png::hasPngSignature(bytes)) {
        std::int64_t claimedW = 0, claimedH = 0;
        if (!checkPng(bytes, claimedW, claimedH, error)) return false;
        if (!withinLimit(claimedW, claimedH, error)) return false;
        if (png::decodePlainPng(bytes, inflatePictureData, out)) return true;
    } else if (!huffmanTablesFit(bytes)) {
        error = "corrupt picture (bad Huffman table)";
        return false;
    }
    if (!stbi_info_from_memory(bytes.data(), length, &w, &h, &channels)) {
        error = png::hasPngSignature(bytes) ? "corrupt picture (" + decoderFault() + ")"
                                            : "not a PNG or JPEG picture (" + decoderFault() + ")";
        return false;
    }
    if (!withinLimit(w, h, error)) return false;
    stbi_uc* data = stbi_load_from_memory(bytes.data(), length, &w, &h, &channels, 4);
    if (!data) {
        error = "corrupt picture (" + decoderFault() + ")";
        return false;
    }
    Image image(w, h);
    std::uint8_t* dst = image.pixels.data();
    const std::size_t texels = static_cast<std::size_t>(w) * h;
    for (std::size_t i = 0; i < texels; ++i) {
        const stbi_uc* s = data + i * 4;
        const unsigned a = s[3];
        // Opaque texels keep their colour and empty ones stay zero (the
        // image starts zeroed): most of a picture needs no arithmetic.
        if (a == 255) {
            std::memcpy(dst + i * 4, s, 4);
            continue;
        }
        if (a == 0) continue;
        for (int c = 0; c < 3; ++c)
            dst[i * 4 + c] = static_cast<std::uint8_t>((s[c] * a + 127) / 255);
        dst[i * 4 + 3] = static_cast<std::uint8_t>(a);
    }
    stbi_image_free(data);
    out = std::move(image);
    return true;
}

ImageDecoding::ImageDecoding(const std::vector<std::uint8_t>& bytes) : bytes_(bytes) {
    std::int64_t w = 0, h = 0;
    std::string ignored;
    if (!bytes.empty() && bytes.size() <= static_cast<std::size_t>(INT32_MAX) &&
        png::hasPngSignature(bytes) && checkPng(bytes, w, h, ignored) &&
        withinLimit(w, h, ignored)) {
        plain_ = std::make_unique<png::PlainDecoding>();
        if (!plain_->start(bytes)) plain_.reset();
    }
}

ImageDecoding::~ImageDecoding() = default;

bool ImageDecoding::step(std::string& error) {
    if (done_) return true;
    if (plain_ && plain_->step(inflatePictureData)) {
        if (plain_->done()) image_ = plain_->take(), done_ = true;
        return true;
    }
    // Not such a PNG, or one that did not decode cleanly that way: the
    // general path, which also words the failure.
    plain_.reset();
    if (!decodeImage(bytes_, image_, error)) return false;
    done_ = true;
    return true;
}

namespace {

void appendBytes(void* context, void* data, int size) {
    auto* bytes = static_cast<std::vector<std::uint8_t>*>(context);
    const auto* begin = static_cast<const std::uint8_t*>(data);
    bytes->insert(bytes->end(), begin, begin + size);
}

}  // namespace

bool encodePng(const Image& image, std::vector<std::uint8_t>& out) {
    if (image.empty()) return false;
    std::vector<std::uint8_t> straight(image.pixels.size());
    for (std::size_t i = 0; i + 3 < image.pixels.size(); i += 4) {
        const unsigned a = image.pixels[i + 3];
        for (int c = 0; c < 3; ++c) {
            const unsigned p = image.pixels[i + c];
            straight[i + c] =
                a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (p * 255 + a / 2) / a));
        }
        straight[i + 3] = static_cast<std::uint8_t>(a);
    }
    out.clear();
    return stbi_write_png_to_func(appendBytes, &out, image.width, image.height, 4, straight.data(),
                                  image.width * 4) != 0;
}

bool encodeGreyPng(const std::vector<std::uint8_t>& grey, int width, int height,
                   std::vector<std::uint8_t>& out) {
    if (width <= 0 || height <= 0 || grey.size() != static_cast<std::size_t>(width) * height) {
        return false;
    }
    out.clear();
    return stbi_write_png_to_func(appendBytes, &out, width, height, 1, grey.data(), width) != 0;
}

}  // namespace engine
