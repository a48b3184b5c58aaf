/*
 * Encodes cairo surfaces as PNG bytes in memory and writes them out in one go. Both writers check
 * the surface, then hand imageData a callback that produces one stored row at a time; the rows are
 * filtered and compressed, and writeChunks wraps the result in the file's chunks. The full-colour
 * writer drops the alpha channel when no texel needs it, while the one-colour writer stores alpha
 * alone and lets a palette supply the colour.
 */
#include "common/PngFile.h"

#include <libdeflate.h>
#include <zlib.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {
namespace {

using Bytes = std::vector<std::uint8_t>;

// PNG stores its integers high byte first, whatever the machine's own order.
void appendBe32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

// The length counts the content alone, while the checksum covers the four type letters and the
// content; hence `start` is taken after the length is written.
void appendChunk(Bytes& png, const char* type, const Bytes& content) {
    appendBe32(png, std::uint32_t(content.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), content.begin(), content.end());
    appendBe32(png, std::uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

// How far a texel's premultiplied colour may stray from the one colour's:
// the drawing's own rounding, and the grain's (styles/InkGrain.cpp).
constexpr int kColourSlack = 3;

std::uint8_t channelByte(double c) {
    return std::uint8_t(std::lround(std::clamp(c, 0.0, 1.0) * 255));
}

std::uint32_t texelAt(const unsigned char* row, int x) {
    std::uint32_t texel;
    std::memcpy(&texel, row + 4 * x, 4);
    return texel;
}

// Row `row` of the surface as the file stores it, with cairo's rounding.
void storedRow(const unsigned char* row, int width, bool opaque, std::uint8_t* out) {
    // `out` must hold width times 3 bytes when opaque, width times 4 otherwise.
    for (int x = 0; x < width; ++x) {
        const std::uint32_t texel = texelAt(row, x);
        const std::uint32_t a = texel >> 24;
        const std::uint32_t rgb[3] = {texel >> 16 & 0xFF, texel >> 8 & 0xFF, texel & 0xFF};
        if (opaque) {
            for (std::uint32_t c : rgb) *out++ = std::uint8_t(c);
            continue;
        }
        // Undoes the premultiplication, rounded to nearest: c = 64 at a = 128 gives (16320 + 64) /
        // 128 = 128. Alpha 0 carries no colour and would divide by zero.
        for (std::uint32_t c : rgb) *out++ = a == 0 ? 0 : std::uint8_t((c * 255 + a / 2) / a);
        *out++ = std::uint8_t(a);
    }
}

// The sum of the filtered bytes read as signed magnitudes (libpng's measure
// for choosing a row's filter).
unsigned long magnitude(const Bytes& bytes) {
    unsigned long sum = 0;
    // A byte of 255 stands for -1 and adds 1; 128 adds the most, 128.
    for (std::uint8_t b : bytes) sum += b < 128 ? b : 256u - b;
    return sum;
}

// A zlib stream; at libdeflate's best level (12) it finds shorter codings
// than zlib's best.
Bytes compressed(const Bytes& data, int level) {
    libdeflate_compressor* compressor = libdeflate_alloc_compressor(level);
    if (!compressor) throw std::runtime_error("libdeflate cannot start compressing");
    // The bound is the largest size this input can compress to, so the buffer is big enough and is
    // cut to the real size afterwards.
    Bytes out(libdeflate_zlib_compress_bound(compressor, data.size()));
    const std::size_t size =
        libdeflate_zlib_compress(compressor, data.data(), data.size(), out.data(), out.size());
    libdeflate_free_compressor(compressor);
    if (size == 0) throw std::runtime_error("libdeflate cannot compress a picture");
    out.resize(size);
    return out;
}

// Picks the neighbour closest to left + above - corner. For 10, 20 and 12 that is 18, at distances
// 8, 2 and 6, so 20 is returned. Ties must fall to left, then above, then corner, because a PNG
// reader repeats this choice to undo the filter.
int paeth(int left, int above, int corner) {
    const int p = left + above - corner;
    const int pa = std::abs(p - left), pb = std::abs(p - above), pc = std::abs(p - corner);
    if (pa <= pb && pa <= pc) return left;
    return pb <= pc ? above : corner;
}

// The rows as `storedRow` gives them (`rowBytes` each, `channels` bytes a
// texel), each under the first `filters` of None, Sub, Up, Average and
// Paeth the one that leaves the smallest magnitude.
template <class StoredRow>
Bytes filteredRows(int height, std::size_t rowBytes, int channels, int filters,
                   StoredRow storedRow) {
    Bytes filtered;
    filtered.reserve((rowBytes + 1) * std::size_t(height));
    // PNG treats the row above the first as zeros, which `prior` starts out as.
    Bytes prior(rowBytes, 0), current(rowBytes);
    Bytes candidates[5] = {Bytes(rowBytes), Bytes(rowBytes), Bytes(rowBytes), Bytes(rowBytes),
                           Bytes(rowBytes)};
    for (int y = 0; y < height; ++y) {
        storedRow(y, current.data());
        for (std::size_t i = 0; i < rowBytes; ++i) {
            // The first texel of a row has no left neighbour, and PNG takes the missing bytes as
            // 0.
            const bool first = i < std::size_t(channels);
            const int left = first ? 0 : current[i - channels];
            const int above = prior[i];
            const int corner = first ? 0 : prior[i - channels];
            candidates[0][i] = current[i];
            // Differences wrap modulo 256, as the reader's additions do: 5 - 10 is stored as 251,
            // which magnitude counts as 5.
            candidates[1][i] = std::uint8_t(current[i] - left);
            candidates[2][i] = std::uint8_t(current[i] - above);
            candidates[3][i] = std::uint8_t(current[i] - (left + above) / 2);
            candidates[4][i] = std::uint8_t(current[i] - paeth(left, above, corner));
        }
        // Ties go to the simpler filter.
        std::uint8_t type = 0;
        unsigned long least = magnitude(candidates[0]);
        // With `filters` at 1 this loop never runs and each row is stored as None.
        for (std::uint8_t t = 1; t < filters; ++t) {
            const unsigned long cost = magnitude(candidates[t]);
            if (cost < least) least = cost, type = t;
        }
        // Each row is preceded by its filter type, the extra byte in the reserve above.
        filtered.push_back(type);
        filtered.insert(filtered.end(), candidates[type].begin(), candidates[type].end());
        // Prediction works on unfiltered bytes, so the raw row, not the chosen candidate, becomes
        // `prior`; the old buffer is overwritten by the next storedRow call.
        std::swap(prior, current);
    }
    return filtered;
}

// The image data: filtered row by row, or not at all, whichever a quick
// compression makes smaller (unfiltered wins where rows repeat, as under
// the ink's grain), at the best compression.
template <class StoredRow>
Bytes imageData(int height, std::size_t rowBytes, int channels, StoredRow storedRow) {
    // The rows are produced twice, once per call, so `storedRow` must give the same bytes each
    // time it is asked for a row.
    Bytes filtered = filteredRows(height, rowBytes, channels, 5, storedRow);
    Bytes unfiltered = filteredRows(height, rowBytes, channels, 1, storedRow);
    // Level 6 serves only to compare the two; the winner is compressed afresh at level 12, and a
    // tie goes to the filtered rows.
    const bool plain = compressed(unfiltered, 6).size() < compressed(filtered, 6).size();
    return compressed(plain ? unfiltered : filtered, 12);
}

// `data` is borrowed from the cairo surface and must not outlive it.
struct Surface {
    int width, height, stride;
    const unsigned char* data;
};

Surface readable(cairo_surface_t* surface, const std::filesystem::path& file) {
    // Pending drawing has to reach the memory before the data pointer is used.
    cairo_surface_flush(surface);
    const Surface s{cairo_image_surface_get_width(surface), cairo_image_surface_get_height(surface),
                    cairo_image_surface_get_stride(surface), cairo_image_surface_get_data(surface)};
    if (!s.data || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        throw std::runtime_error("cannot write " + file.string() + ": not an ARGB32 picture");
    return s;
}

// The file: header, the chunks before the image data, the image data.
void writeChunks(const std::filesystem::path& file, int width, int height, std::uint8_t colourType,
                 const std::vector<std::pair<const char*, Bytes>>& before, const Bytes& idat) {
    Bytes header;
    appendBe32(header, std::uint32_t(width));
    appendBe32(header, std::uint32_t(height));
    // Bit depth 8 and the colour type, then the standard compression and filter methods and no
    // interlacing.
    header.insert(header.end(), {8, colourType, 0, 0, 0});
    Bytes png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    appendChunk(png, "IHDR", header);
    for (const auto& [type, content] : before) appendChunk(png, type, content);
    appendChunk(png, "IDAT", idat);
    appendChunk(png, "IEND", {});

    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace

void writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    const Surface s = readable(surface, file);
    // One texel below alpha 255 settles the question and ends both loops.
    bool opaque = true;
    for (int y = 0; y < s.height && opaque; ++y) {
        for (int x = 0; x < s.width && opaque; ++x)
            opaque = texelAt(s.data + y * s.stride, x) >> 24 == 255;
    }
    const int channels = opaque ? 3 : 4;
    const Bytes idat = imageData(
        s.height, std::size_t(s.width) * channels, channels,
        [&](int y, std::uint8_t* out) { storedRow(s.data + y * s.stride, s.width, opaque, out); });
    // Colour type 2 is RGB and 6 is RGBA; it must agree with `channels`, or readers would split
    // the rows wrongly.
    writeChunks(file, s.width, s.height, opaque ? 2 : 6, {}, idat);
}

void writeOneColourPng(cairo_surface_t* surface, Rgb colour, const std::filesystem::path& file) {
    const Surface s = readable(surface, file);
    const std::uint8_t rgb[3] = {channelByte(colour.r), channelByte(colour.g),
                                 channelByte(colour.b)};
    // Filled in by the row callback, so it is final only once imageData has returned; the palette
    // must be built after that.
    int highest = 0;
    const Bytes idat = imageData(s.height, std::size_t(s.width), 1, [&](int y, std::uint8_t* out) {
        for (int x = 0; x < s.width; ++x) {
            const std::uint32_t texel = texelAt(s.data + y * s.stride, x);
            const int a = int(texel >> 24);
            const int premultiplied[3] = {int(texel >> 16 & 0xFF), int(texel >> 8 & 0xFF),
                                          int(texel & 0xFF)};
            for (int c = 0; c < 3; ++c) {
                // Compares with the colour premultiplied by this alpha: for a channel of 200 at a
                // = 128, 25727 / 255 gives 100, so 97 to 103 pass. At alpha 0 the expected value
                // is 0.
                if (std::abs(premultiplied[c] - (rgb[c] * a + 127) / 255) > kColourSlack)
                    throw std::runtime_error("cannot write " + file.string() +
                                             " in one colour: texel " + std::to_string(x) + ", " +
                                             std::to_string(y) + " has another");
            }
            out[x] = std::uint8_t(a);
            highest = std::max(highest, a);
        }
    });
    // Entry i must have alpha i, because the texels' alphas serve directly as indexes. Stopping at
    // the highest alpha used keeps both chunks short and still covers every index.
    Bytes palette, alphas;
    for (int a = 0; a <= highest; ++a) {
        palette.insert(palette.end(), rgb, rgb + 3);
        alphas.push_back(std::uint8_t(a));
    }
    writeChunks(file, s.width, s.height, 3, {{"PLTE", palette}, {"tRNS", alphas}}, idat);
}

}  // namespace assetgen
