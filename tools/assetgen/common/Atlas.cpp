/*
 * Packs pictures into one texture and writes the property list that says where each one went. Each
 * picture is first reduced to its visible rectangle, the texture width is chosen from the total
 * area, and the rectangles are laid out in rows by falling height. Only when the layout is
 * complete is the texture height known, so drawing comes last. Trims, placements and input frames
 * share the same index throughout; the sorted order is used for placement alone.
 */
#include "common/Atlas.h"

#include <algorithm>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <numeric>
#include <stdexcept>

#include "engine/io/PropertyList.h"

namespace assetgen {
namespace {

constexpr int kPadding = 2;  // transparent texels between frames against bleeding

struct Rect {
    int x, y, width, height;
};

// The smallest rectangle holding every texel with alpha; a fully transparent
// picture keeps one texel at its centre so the frame stays valid.
Rect inkRect(const Picture& picture) {
    // Cairo requires a flush before its pixels are read directly, so that pending drawing has
    // reached the memory.
    cairo_surface_flush(picture.surface());
    const unsigned char* data = cairo_image_surface_get_data(picture.surface());
    const int stride = cairo_image_surface_get_stride(picture.surface());
    // The limits start inverted, so the first visible texel sets all four, and maxX still at -1
    // means none was found.
    int minX = picture.width(), minY = picture.height(), maxX = -1, maxY = -1;
    for (int y = 0; y < picture.height(); ++y) {
        const unsigned char* row = data + static_cast<std::ptrdiff_t>(y) * stride;
        for (int x = 0; x < picture.width(); ++x) {
            std::uint32_t texel;
            std::memcpy(&texel, row + 4 * x, 4);
            // The top byte of the texel is its alpha; even the faintest non-zero alpha counts as
            // ink and widens the rectangle.
            if ((texel >> 24) == 0) continue;
            minX = std::min(minX, x);
            maxX = std::max(maxX, x);
            minY = std::min(minY, y);
            maxY = std::max(maxY, y);
        }
    }
    if (maxX < 0) return {picture.width() / 2, picture.height() / 2, 1, 1};
    return {minX, minY, maxX - minX + 1, maxY - minY + 1};
}

// Uses to_chars because it ignores the locale, so the decimal mark is always a point, and gives
// the shortest text that reads back to the same value. Negative zero is written as "0".
std::string number(double value) {
    char text[32];
    const auto result = std::to_chars(text, text + sizeof text, value);
    std::string out(text, result.ptr);
    return out == "-0" ? "0" : out;
}

}  // namespace

std::string atlasPlist(const std::vector<PackedFrame>& frames, const std::string& textureFile,
                       int textureWidth, int textureHeight) {
    using engine::PlistValue;
    const auto dict = [] {
        PlistValue value;
        value.type = PlistValue::Type::Dict;
        return value;
    };
    // Nesting this gives the rectangle form: a 30 by 40 frame at (2, 2) becomes "{{2,2},{30,40}}".
    const auto pair = [](const std::string& a, const std::string& b) {
        return "{" + a + "," + b + "}";
    };
    PlistValue entries = dict();
    for (const auto& f : frames) {
        PlistValue entry = dict();
        entry.dict["frame"] =
            PlistValue::fromString(pair(pair(std::to_string(f.x), std::to_string(f.y)),
                                        pair(std::to_string(f.width), std::to_string(f.height))));
        entry.dict["offset"] = PlistValue::fromString(pair(number(f.offsetX), number(f.offsetY)));
        // The packer never turns a frame, so this is constant.
        entry.dict["rotated"] = PlistValue::fromBool(false);
        entry.dict["sourceSize"] = PlistValue::fromString(
            pair(std::to_string(f.sourceWidth), std::to_string(f.sourceHeight)));
        entries.dict[f.name] = std::move(entry);
    }
    PlistValue metadata = dict();
    metadata.dict["format"] = PlistValue::fromInteger(2);
    metadata.dict["textureFileName"] = PlistValue::fromString(textureFile);
    metadata.dict["size"] =
        PlistValue::fromString(pair(std::to_string(textureWidth), std::to_string(textureHeight)));
    PlistValue root = dict();
    root.dict["frames"] = std::move(entries);
    root.dict["metadata"] = std::move(metadata);
    return engine::writePropertyList(root);
}

std::vector<PackedFrame> writeAtlas(const std::vector<AtlasFrame>& frames,
                                    const std::filesystem::path& plistFile,
                                    const std::string& textureFile) {
    std::vector<Rect> trims;
    long long area = 0;
    int widest = 1;
    for (const auto& frame : frames) {
        trims.push_back(inkRect(frame.picture));
        area += static_cast<long long>(trims.back().width + kPadding) *
                (trims.back().height + kPadding);
        // Padding on both sides is counted here, which guarantees that any frame fits on a fresh
        // shelf.
        widest = std::max(widest, trims.back().width + 2 * kPadding);
    }
    int textureWidth = 64;
    // Doubles until a square of this width could hold the padded area: a widest frame of 100 and
    // an area of 20000 pass over 128 (16384) and stop at 256. The area is only an estimate, as
    // shelves waste some space, and the height is free to differ.
    while (textureWidth < widest || static_cast<long long>(textureWidth) * textureWidth < area)
        textureWidth *= 2;

    // Shelves: tallest first, each shelf as high as its first frame.
    std::vector<std::size_t> order(frames.size());
    std::iota(order.begin(), order.end(), 0);
    // The stable sort keeps frames of equal height in their given order, so the same input gives
    // the same layout.
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        return trims[a].height > trims[b].height;
    });
    std::vector<PackedFrame> packed(frames.size());
    int shelfX = kPadding, shelfY = kPadding, shelfHeight = 0;
    for (std::size_t i : order) {
        const Rect& trim = trims[i];
        // In a 64-wide texture, a 30-wide frame at 2 needs 34 and fits; a second one at 34 would
        // need 66 and opens a new shelf.
        if (shelfX + trim.width + kPadding > textureWidth) {
            shelfY += shelfHeight + kPadding;
            shelfX = kPadding;
            shelfHeight = 0;
        }
        const auto& source = frames[i].picture;
        // The offset runs from the picture's centre to the trimmed centre, with y flipped to point
        // up. For a 100 by 80 picture trimmed to 40 by 20 at (10, 20), it is 10 + 20 - 50 = -20
        // across and 40 - 30 = 10 up.
        packed[i] = {frames[i].name,
                     shelfX,
                     shelfY,
                     trim.width,
                     trim.height,
                     trim.x + trim.width / 2.0 - source.width() / 2.0,
                     source.height() / 2.0 - (trim.y + trim.height / 2.0),
                     source.width(),
                     source.height()};
        shelfX += trim.width + kPadding;
        shelfHeight = std::max(shelfHeight, trim.height);
    }
    const int textureHeight = shelfY + shelfHeight + kPadding;

    Picture texture(textureWidth, textureHeight);
    cairo_t* cr = texture.cr();
    // SOURCE replaces the destination, alpha included, so texels are copied rather than blended.
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    for (std::size_t i = 0; i < frames.size(); ++i) {
        const PackedFrame& p = packed[i];
        // The picture is shifted so that the corner of its trim lands on the packed position. The
        // rectangle then limits the copy to the trim, which keeps the rest of the picture off its
        // neighbours.
        cairo_set_source_surface(cr, frames[i].picture.surface(), p.x - trims[i].x,
                                 p.y - trims[i].y);
        cairo_rectangle(cr, p.x, p.y, p.width, p.height);
        cairo_fill(cr);
    }
    texture.save(plistFile.parent_path() / textureFile);

    std::ofstream out(plistFile, std::ios::binary);
    out << atlasPlist(packed, textureFile, textureWidth, textureHeight);
    if (!out) throw std::runtime_error("cannot write " + plistFile.string());
    return packed;
}

}  // namespace assetgen
