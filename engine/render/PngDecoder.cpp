#include "engine/render/PngDecoder.h"

#include <algorithm>
#include <cstring>

#include "engine/core/FreshMemory.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/PixelMath.h"
#include "engine/render/PngFilters.h"

namespace engine::png {
namespace {

constexpr std::uint8_t kSignature[8] = {137, 'P', 'N', 'G', 13, 10, 26, 10};

std::uint32_t be32(const std::uint8_t* p) {
    return std::uint32_t(p[0]) << 24 | std::uint32_t(p[1]) << 16 | std::uint32_t(p[2]) << 8 | p[3];
}

constexpr std::uint8_t kPaletteColour = 3;

struct Chunk {
    const std::uint8_t* content = nullptr;
    std::size_t length = 0;
};

struct Layout {
    int width = 0, height = 0, bytesPerPixel = 0;
    bool indexed = false;
    Chunk palette, alphas;  // PLTE and tRNS of a palette picture
    // The image data chunks' contents, in file order.
    std::vector<std::pair<const std::uint8_t*, std::size_t>> data;
};

bool readHeader(const std::uint8_t* h, Layout& layout) {
    const std::uint32_t w = be32(h), height = be32(h + 4);
    const std::uint8_t depth = h[8], colour = h[9], compression = h[10], filter = h[11],
                       interlace = h[12];
    if (w == 0 || height == 0 || w > kMaxImageSide || height > kMaxImageSide) return false;
    if (std::uint64_t(w) * height > std::uint64_t(kMaxImageTexels)) return false;
    if (depth != 8 || (colour != 2 && colour != 6 && colour != kPaletteColour)) return false;
    if (compression != 0 || filter != 0 || interlace != 0) return false;
    layout.width = int(w), layout.height = int(height);
    layout.indexed = colour == kPaletteColour;
    layout.bytesPerPixel = colour == 6 ? 4 : layout.indexed ? 1 : 3;
    return true;
}

// Walks the chunks: the header first, image data gathered, ancillary chunks
// skipped, the end chunk last. A palette picture's palette and opacities are
// kept (they must come before the image data). Any other critical chunk, a
// palette in a picture of another kind, a transparent colour key, or a chunk
// cut short leaves the file to the general decoder.
bool readLayout(const std::vector<std::uint8_t>& bytes, Layout& layout) {
    const std::size_t n = bytes.size();
    if (n < 8 || std::memcmp(bytes.data(), kSignature, 8) != 0) return false;
    bool first = true;
    for (std::size_t at = 8;;) {
        if (n - at < 12) return false;
        const std::size_t length = be32(&bytes[at]);
        if (length > n - at - 12) return false;
        const std::uint8_t* type = &bytes[at + 4];
        const std::uint8_t* content = &bytes[at + 8];
        if (first) {
            if (std::memcmp(type, "IHDR", 4) != 0 || length != 13) return false;
            if (!readHeader(content, layout)) return false;
            first = false;
        } else if (std::memcmp(type, "IDAT", 4) == 0) {
            if (layout.indexed && !layout.palette.content) return false;
            layout.data.emplace_back(content, length);
        } else if (std::memcmp(type, "IEND", 4) == 0) {
            return !layout.data.empty();
        } else if (layout.indexed && layout.data.empty() && std::memcmp(type, "PLTE", 4) == 0) {
            if (layout.palette.content || length == 0 || length % 3 != 0 || length > 768)
                return false;
            layout.palette = {content, length};
        } else if (layout.indexed && layout.data.empty() && layout.palette.content &&
                   !layout.alphas.content && std::memcmp(type, "tRNS", 4) == 0) {
            if (length > layout.palette.length / 3) return false;
            layout.alphas = {content, length};
        } else if ((type[0] & 0x20) == 0 || std::memcmp(type, "tRNS", 4) == 0) {
            return false;
        }
        at += 12 + length;
    }
}

// The alpha bytes of two texels read as one little-endian word.
constexpr std::uint64_t kAlphaBytes = 0xFF000000FF000000ull;

void premultiplyTexel(const std::uint8_t* s, std::uint8_t* d) {
    const std::uint32_t a = s[3];
    d[0] = std::uint8_t(pixel::mul255(s[0], a));
    d[1] = std::uint8_t(pixel::mul255(s[1], a));
    d[2] = std::uint8_t(pixel::mul255(s[2], a));
    d[3] = std::uint8_t(a);
}

// Two texels at once in 16-bit lanes: each colour is multiplied by its
// texel's alpha, each alpha by 255 (which keeps it), rounded as mul255.
using Lanes = std::uint16_t __attribute__((vector_size(16)));
using TexelWords = std::uint64_t __attribute__((vector_size(16)));
using TwoTexels = std::uint8_t __attribute__((vector_size(8)));

void premultiplyTwo(const std::uint8_t* s, std::uint8_t* d) {
    TwoTexels bytes;
    std::memcpy(&bytes, s, 8);
    const Lanes wide = __builtin_convertvector(bytes, Lanes);
    const TexelWords alpha = TexelWords(wide) >> 48;
    const TexelWords factors = alpha | alpha << 16 | alpha << 32 | 0x00FF000000000000ull;
    const Lanes t = wide * Lanes(factors) + 128;
    const TwoTexels out = __builtin_convertvector((t + (t >> 8)) >> 8, TwoTexels);
    std::memcpy(d, &out, 8);
}

void premultiplyRgba(const std::uint8_t* s, std::uint8_t* d, int width) {
    // Most of a picture is runs of opaque texels, which keep their colour, and
    // of empty ones: four at a time are recognised by two words.
    int x = 0;
    for (; x + 4 <= width; x += 4, s += 16, d += 16) {
        std::uint64_t first, second;
        std::memcpy(&first, s, 8);
        std::memcpy(&second, s + 8, 8);
        if ((first & second & kAlphaBytes) == kAlphaBytes) {
            std::memcpy(d, s, 16);
        } else if (((first | second) & kAlphaBytes) == 0) {
            std::memset(d, 0, 16);
        } else {
            premultiplyTwo(s, d);
            premultiplyTwo(s + 8, d + 8);
        }
    }
    for (; x < width; ++x, s += 4, d += 4) premultiplyTexel(s, d);
}

void expandRgb(const std::uint8_t* s, std::uint8_t* d, int width) {
    // A texel's three bytes are read as a word (its fourth byte, the next
    // texel's, is replaced by the alpha); the last texel has no next.
    int x = 0;
    for (; x + 1 < width; ++x, s += 3, d += 4) {
        std::uint32_t texel;
        std::memcpy(&texel, s, 4);
        texel |= 0xFF000000u;
        std::memcpy(d, &texel, 4);
    }
    for (; x < width; ++x, s += 3, d += 4) {
        d[0] = s[0], d[1] = s[1], d[2] = s[2], d[3] = 255;
    }
}

// Each palette entry premultiplied once, opaque where tRNS gives no alpha.
struct PaletteTexels {
    std::uint32_t texels[256];
    std::size_t count;
};

PaletteTexels premultipliedPalette(const Layout& layout) {
    PaletteTexels table{};
    table.count = layout.palette.length / 3;
    for (std::size_t i = 0; i < table.count; ++i) {
        std::uint8_t straight[4] = {
            layout.palette.content[3 * i], layout.palette.content[3 * i + 1],
            layout.palette.content[3 * i + 2],
            i < layout.alphas.length ? layout.alphas.content[i] : std::uint8_t(255)};
        std::uint8_t texel[4];
        premultiplyTexel(straight, texel);
        std::memcpy(&table.texels[i], texel, 4);
    }
    return table;
}

using SixteenBytes = std::uint8_t __attribute__((vector_size(16)));

// The highest of `width` bytes, sixteen at a time.
std::uint8_t highestByte(const std::uint8_t* s, int width) {
    SixteenBytes most = {};
    int x = 0;
    for (; x + 16 <= width; x += 16) {
        SixteenBytes bytes;
        std::memcpy(&bytes, s + x, 16);
        most = most > bytes ? most : bytes;
    }
    std::uint8_t highest = 0;
    for (int k = 0; k < 16; ++k) highest = std::max(highest, most[k]);
    for (; x < width; ++x) highest = std::max(highest, s[x]);
    return highest;
}

// False for an index past the palette, which the general decoder judges
// (every byte names an entry of a palette of 256).
bool expandIndexed(const std::uint8_t* s, std::uint8_t* d, int width, const std::uint32_t* texels,
                   std::size_t count) {
    if (count < 256 && highestByte(s, width) >= count) return false;
    // Four indices read as one word, their texels stored together.
    int x = 0;
    for (; x + 4 <= width; x += 4, d += 16) {
        std::uint32_t indices;
        std::memcpy(&indices, s + x, 4);
        const std::uint32_t four[4] = {texels[indices & 0xFF], texels[indices >> 8 & 0xFF],
                                       texels[indices >> 16 & 0xFF], texels[indices >> 24]};
        std::memcpy(d, four, 16);
    }
    for (; x < width; ++x, d += 4) std::memcpy(d, &texels[s[x]], 4);
    return true;
}

}  // namespace

bool decodePlainPng(const std::vector<std::uint8_t>& bytes, ZlibInflate inflate, Image& out) {
    PlainDecoding decoding;
    if (!decoding.start(bytes)) return false;
    while (!decoding.done()) {
        if (!decoding.step(inflate)) return false;
    }
    out = decoding.take();
    return true;
}

namespace {

// About a millisecond of work each: the memory asked for and the rows
// converted a slice of this many picture bytes at a time.
constexpr std::size_t kPieceBytes = std::size_t(1) << 20;

}  // namespace

bool PlainDecoding::start(const std::vector<std::uint8_t>& bytes) {
    Layout layout;
    if (!readLayout(bytes, layout)) return false;
    width_ = layout.width, height_ = layout.height, bytesPerPixel_ = layout.bytesPerPixel;
    indexed_ = layout.indexed;
    rowBytes_ = std::size_t(width_) * std::size_t(bytesPerPixel_);
    stride_ = rowBytes_ + 1;  // each row starts with its filter type
    rawLength_ = stride_ * std::size_t(height_);
    stream_ = layout.data.front().first;
    streamLength_ = layout.data.front().second;
    if (layout.data.size() > 1) {
        for (const auto& [content, length] : layout.data) {
            joined_.insert(joined_.end(), content, content + length);
        }
        stream_ = joined_.data(), streamLength_ = joined_.size();
    }
    // The image data is inflated into the picture's own memory, at its end,
    // so the picture needs no second buffer and its pages are asked for
    // ahead of the writes. Each row is copied out, then unfiltered and
    // converted into its place, which ends no later than where the next
    // filtered row begins.
    pictureBytes_ = std::size_t(width_) * 4 * std::size_t(height_);
    room_ = std::max(pictureBytes_, rawLength_);
    if (room_ > kMaxDecodeAllocation) return false;
    if (indexed_) {
        const PaletteTexels palette = premultipliedPalette(layout);
        std::memcpy(palette_, palette.texels, sizeof palette_);
        paletteCount_ = palette.count;
    }
    image_.width = width_, image_.height = height_;
    image_.pixels.reserve(room_);
    current_.resize(rowBytes_);
    prior_.assign(rowBytes_, 0);
    return true;
}

bool PlainDecoding::step(ZlibInflate inflate) {
    switch (stage_) {
        case Stage::Memory: {
            // Within the reserved capacity, before the buffer is grown over it.
            const std::size_t slice = std::min(kPieceBytes, room_ - prepared_);
            prepareForWriting(image_.pixels.data() + prepared_, slice);
            prepared_ += slice;
            if (prepared_ == room_) stage_ = Stage::Inflate;
            return true;
        }
        case Stage::Inflate:
            image_.pixels.resize(room_);
            if (!inflate(stream_, streamLength_, image_.pixels.data() + (room_ - rawLength_),
                         rawLength_))
                return false;
            stage_ = Stage::Rows;
            return true;
        case Stage::Rows: {
            const std::size_t texelBytes = std::size_t(width_) * 4;
            const int band = int(std::max<std::size_t>(1, kPieceBytes / texelBytes));
            for (const int end = std::min(height_, nextRow_ + band); nextRow_ < end; ++nextRow_) {
                if (!convertRow(nextRow_)) return false;
            }
            if (nextRow_ < height_) return true;
            image_.pixels.resize(pictureBytes_);
            stage_ = Stage::Done;
            return true;
        }
        case Stage::Done:
            return true;
    }
    return false;
}

bool PlainDecoding::convertRow(int y) {
    std::uint8_t* const picture = image_.pixels.data();
    const std::uint8_t* filtered = picture + (room_ - rawLength_) + std::size_t(y) * stride_;
    std::memcpy(current_.data(), filtered + 1, rowBytes_);
    if (!unfilterRow(filtered[0], current_.data(), prior_.data(), rowBytes_, bytesPerPixel_))
        return false;
    std::uint8_t* texels = picture + std::size_t(y) * std::size_t(width_) * 4;
    if (indexed_) {
        if (!expandIndexed(current_.data(), texels, width_, palette_, paletteCount_)) return false;
    } else if (bytesPerPixel_ == 4) {
        premultiplyRgba(current_.data(), texels, width_);
    } else {
        expandRgb(current_.data(), texels, width_);
    }
    current_.swap(prior_);
    return true;
}

}  // namespace engine::png
