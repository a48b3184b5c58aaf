#include "common/PngFile.h"

#include <zlib.h>

#include <cstdint>
#include <cstring>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

namespace assetgen {
namespace {

using Bytes = std::vector<std::uint8_t>;

void appendBe32(Bytes& out, std::uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) out.push_back(std::uint8_t(v >> shift));
}

void appendChunk(Bytes& png, const char* type, const Bytes& content) {
    appendBe32(png, std::uint32_t(content.size()));
    const std::size_t start = png.size();
    png.insert(png.end(), type, type + 4);
    png.insert(png.end(), content.begin(), content.end());
    appendBe32(png, std::uint32_t(crc32(0, png.data() + start, uInt(png.size() - start))));
}

std::uint32_t texelAt(const unsigned char* row, int x) {
    std::uint32_t texel;
    std::memcpy(&texel, row + 4 * x, 4);
    return texel;
}

// Row `row` of the surface as the file stores it, with cairo's rounding.
void storedRow(const unsigned char* row, int width, bool opaque, std::uint8_t* out) {
    for (int x = 0; x < width; ++x) {
        const std::uint32_t texel = texelAt(row, x);
        const std::uint32_t a = texel >> 24;
        const std::uint32_t rgb[3] = {texel >> 16 & 0xFF, texel >> 8 & 0xFF, texel & 0xFF};
        if (opaque) {
            for (std::uint32_t c : rgb) *out++ = std::uint8_t(c);
            continue;
        }
        for (std::uint32_t c : rgb) *out++ = a == 0 ? 0 : std::uint8_t((c * 255 + a / 2) / a);
        *out++ = std::uint8_t(a);
    }
}

// The sum of the filtered bytes read as signed magnitudes (libpng's measure
// for choosing a row's filter).
unsigned long magnitude(const Bytes& bytes) {
    unsigned long sum = 0;
    for (std::uint8_t b : bytes) sum += b < 128 ? b : 256u - b;
    return sum;
}

Bytes compressed(const Bytes& data) {
    z_stream stream{};
    if (deflateInit2(&stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 15, 8, Z_FILTERED) != Z_OK)
        throw std::runtime_error("zlib cannot start compressing");
    Bytes out(deflateBound(&stream, uLong(data.size())));
    stream.next_in = const_cast<Bytes::value_type*>(data.data());
    stream.avail_in = uInt(data.size());
    stream.next_out = out.data();
    stream.avail_out = uInt(out.size());
    const int result = deflate(&stream, Z_FINISH);
    out.resize(stream.total_out);
    deflateEnd(&stream);
    if (result != Z_STREAM_END) throw std::runtime_error("zlib cannot compress a picture");
    return out;
}

}  // namespace

void writePng(cairo_surface_t* surface, const std::filesystem::path& file) {
    cairo_surface_flush(surface);
    const int width = cairo_image_surface_get_width(surface);
    const int height = cairo_image_surface_get_height(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    if (!data || cairo_image_surface_get_format(surface) != CAIRO_FORMAT_ARGB32)
        throw std::runtime_error("cannot write " + file.string() + ": not an ARGB32 picture");

    bool opaque = true;
    for (int y = 0; y < height && opaque; ++y) {
        for (int x = 0; x < width && opaque; ++x)
            opaque = texelAt(data + y * stride, x) >> 24 == 255;
    }
    const int channels = opaque ? 3 : 4;
    const std::size_t rowBytes = std::size_t(width) * channels;

    Bytes filtered;
    filtered.reserve((rowBytes + 1) * std::size_t(height));
    Bytes prior(rowBytes, 0), current(rowBytes), sub(rowBytes), up(rowBytes);
    for (int y = 0; y < height; ++y) {
        storedRow(data + y * stride, width, opaque, current.data());
        for (std::size_t i = 0; i < rowBytes; ++i) {
            const int left = i >= std::size_t(channels) ? current[i - channels] : 0;
            sub[i] = std::uint8_t(current[i] - left);
            up[i] = std::uint8_t(current[i] - prior[i]);
        }
        // By filter type (None, Sub, Up); ties go to the simpler filter.
        const Bytes* candidates[3] = {&current, &sub, &up};
        const unsigned long costs[3] = {magnitude(current), magnitude(sub), magnitude(up)};
        std::uint8_t type = 0;
        for (std::uint8_t t = 1; t < 3; ++t) type = costs[t] < costs[type] ? t : type;
        filtered.push_back(type);
        filtered.insert(filtered.end(), candidates[type]->begin(), candidates[type]->end());
        std::swap(prior, current);
    }

    Bytes header;
    appendBe32(header, std::uint32_t(width));
    appendBe32(header, std::uint32_t(height));
    header.insert(header.end(), {8, std::uint8_t(opaque ? 2 : 6), 0, 0, 0});
    Bytes png = {137, 'P', 'N', 'G', 13, 10, 26, 10};
    appendChunk(png, "IHDR", header);
    appendChunk(png, "IDAT", compressed(filtered));
    appendChunk(png, "IEND", {});

    std::ofstream out(file, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), std::streamsize(png.size()));
    if (!out) throw std::runtime_error("cannot write " + file.string());
}

}  // namespace assetgen
