/*
 * Turns the XML text of an orthogonal tile map into a TmxMap: tilesets first, then layers and
 * object groups in file order. The order matters, because the gids of layers and templates are
 * looked up in the finished, sorted tileset list through tilesetForGid and tileSource. The parsers
 * return false and leave the reason in a shared error string, and callers further up put the name
 * of the layer, object group or tileset in front of it. A MapReading carries running totals and a
 * template cache through the layer pass, so those limits hold for the map as a whole. After a
 * failure the output map may be partly filled.
 */
#include "engine/io/TmxMap.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <map>
#include <memory>

#include "engine/io/Base64.h"
#include "engine/io/FileUtils.h"
#include "engine/io/Inflate.h"
#include "engine/io/Xml.h"

namespace engine {
namespace {

// The top bits of a stored cell are flip flags and the low 28 bits are the gid: 0x80000005 is gid
// 5 flipped horizontally.
constexpr std::uint32_t kFlipBitH = 0x80000000u;
constexpr std::uint32_t kFlipBitV = 0x40000000u;
constexpr std::uint32_t kFlipBitD = 0x20000000u;
// Also masked: the hexagonal-rotation bit, meaningless on orthogonal maps.
constexpr std::uint32_t kGidMask = 0x0fffffffu;
// Also the upper limit for a tileset's margin and spacing, which keeps the sums of these values
// small in int arithmetic.
constexpr int kMaxTileSide = 4096;
constexpr double kMaxCoordinate = 1e9;

// Reads attributes and remembers the first fault, so a parser can read a
// whole element and check once. An attribute the element lacks is read from
// `inherited` (an object's template) when there is one.
class Attributes {
public:
    // The nodes and the error string are only referred to, so they must outlive the reader.
    // Several readers may share one error string.
    Attributes(const XmlNode* node, std::string& error, const XmlNode* inherited = nullptr)
        : node_(node), inherited_(inherited), error_(error) {}

    // Once false it stays false. The numbers handed out after a fault are fallbacks, so check this
    // before relying on them.
    bool ok() const { return ok_; }

    // Presence decides, not content: an attribute written as empty on the element hides the
    // inherited one, and the numeric readers then give their fallback instead of the template's
    // value.
    std::string_view value(const char* name) const {
        if (inherited_ && !node_->first_attribute(name)) return xmlAttribute(inherited_, name);
        return xmlAttribute(node_, name);
    }
    // An absent or empty attribute gives the fallback without counting as a fault; text that is
    // not a whole number gives the fallback and records one.
    int integer(const char* name, int fallback) {
        const std::string_view text = value(name);
        if (text.empty()) return fallback;
        int value = 0;
        if (readXmlNumber(text, value)) return value;
        // Some writers store whole numbers as "32.0".
        double real = 0;
        // "32.0" passes as 32, while "32.5" fails the floor test. The bound keeps the cast within
        // the range of int.
        if (readXmlNumber(text, real) && real == std::floor(real) && std::abs(real) < 1e9) {
            return static_cast<int>(real);
        }
        // The comma expression records the fault and then returns the fallback, so the caller can
        // go on reading and check ok() once at the end.
        return fail(name, text), fallback;
    }
    // Works like integer(), with a limit on magnitude in place of the whole-number test. A NaN
    // would fail the comparison with the limit and so be refused too.
    double real(const char* name, double fallback) {
        const std::string_view text = value(name);
        if (text.empty()) return fallback;
        double value = 0;
        // Nothing in a map is legitimately this large; refusing it keeps
        // every later conversion to float or integer defined.
        if (readXmlNumber(text, value) && std::abs(value) <= kMaxCoordinate) return value;
        return fail(name, text), fallback;
    }
    std::string text(const char* name) const { return std::string(value(name)); }

private:
    // Keeps the first fault and drops later ones. The message names the element being read, even
    // when the bad value came from its template.
    void fail(const char* name, std::string_view text) {
        if (!ok_) return;
        ok_ = false;
        error_ = "bad " + std::string(xmlName(node_)) + " attribute " + name + "=\"" +
                 std::string(text) + "\"";
    }
    const XmlNode* node_;
    const XmlNode* inherited_;
    std::string& error_;
    bool ok_ = true;
};

// Calls f for the direct child elements, passing over text and comments. There is no early exit,
// so callers that can fail keep an `ok` flag and return at once from the remaining calls.
template <class F>
void forEachElement(const XmlNode* parent, F&& f) {
    for (const XmlNode* child = parent->first_node(); child; child = child->next_sibling()) {
        if (child->type() == rapidxml::node_element) f(child);
    }
}

// Accepts six hexadecimal digits with or without a leading '#'. `out` is untouched on failure.
bool parseColorKey(std::string_view text, Color3B& out) {
    if (!text.empty() && text.front() == '#') text.remove_prefix(1);
    if (text.size() != 6) return false;
    unsigned value = 0;
    const auto r = std::from_chars(text.data(), text.data() + 6, value, 16);
    // The end pointer must be checked as well: for "12345G" the conversion succeeds but stops
    // after five digits.
    if (r.ec != std::errc() || r.ptr != text.data() + 6) return false;
    // The casts keep the low byte of each shifted value: FF8000 shifted right by 8 is FF80, which
    // leaves 80 for green.
    out = {static_cast<std::uint8_t>(value >> 16), static_cast<std::uint8_t>(value >> 8),
           static_cast<std::uint8_t>(value)};
    return true;
}

// Adds to `out` rather than replacing it, and a name already there is overwritten; parseObject
// builds on this to lay an object's properties over its template's. Having no <properties> element
// is a success.
bool parseProperties(const XmlNode* owner, ValueMap& out, std::string& error) {
    const XmlNode* list = owner->first_node("properties");
    if (!list) return true;
    bool ok = true;
    forEachElement(list, [&](const XmlNode* property) {
        if (!ok || xmlName(property) != "property") return;
        const std::string name(xmlAttribute(property, "name"));
        const std::string_view type = xmlAttribute(property, "type", "string");
        // Multi-line strings are stored as the element's text.
        std::string_view value = xmlAttribute(property, "value");
        // Tests for the attribute itself, not for an empty value, so value="" stays an empty
        // string and does not fall through to the element's text.
        if (!property->first_attribute("value")) value = xmlText(property);
        // An object property refers to another object by its id, so it is stored as an integer. A
        // type not handled here is kept as a string.
        if (type == "int" || type == "object") {
            std::int64_t number = 0;
            if (!readXmlNumber(value, number)) ok = false;
            out[name] = PlistValue::fromInteger(number);
        } else if (type == "float") {
            double number = 0;
            if (!readXmlNumber(value, number)) ok = false;
            out[name] = PlistValue::fromReal(number);
        } else if (type == "bool") {
            if (value != "true" && value != "false") ok = false;
            out[name] = PlistValue::fromBool(value == "true");
        } else {
            out[name] = PlistValue::fromString(std::string(value));
        }
        // Later properties are skipped once `ok` is false, so the message names the first bad one.
        if (!ok) error = "bad " + std::string(type) + " property '" + name + "'";
    });
    return ok;
}

// `basePath` is the file that contains the element, either the map or an external tileset, and the
// source is resolved against it. An absent width or height comes back as 0 and is left to the
// caller to judge. `keyed` receives the transparent colour; when it is null, a trans attribute is
// ignored.
bool parseImage(const XmlNode* node, std::string_view basePath, std::string& source, int& width,
                int& height, TmxTileset* keyed, std::string& error) {
    std::string why;
    source = FileUtils::resolveRelative(basePath, xmlAttribute(node, "source"), &why);
    if (source.empty()) {
        error = "image '" + std::string(xmlAttribute(node, "source")) + "': " + why;
        return false;
    }
    Attributes a(node, error);
    width = a.integer("width", 0);
    height = a.integer("height", 0);
    if (!a.ok()) return false;
    const std::string_view trans = xmlAttribute(node, "trans");
    if (keyed && !trans.empty()) {
        if (!parseColorKey(trans, keyed->colorKey)) {
            error = "bad trans colour '" + std::string(trans) + "'";
            return false;
        }
        keyed->hasColorKey = true;
    }
    return true;
}

// The lower bound matters as much as the upper: together with non-negative spacing it keeps the
// divisors of the column and row counts above zero. The message carries no name, so the tileset
// parser adds one.
bool checkTileSize(int width, int height, std::string& error) {
    if (width > 0 && height > 0 && width <= kMaxTileSide && height <= kMaxTileSide) return true;
    error = "bad tile size " + std::to_string(width) + "x" + std::to_string(height);
    return false;
}

// The <tileset> element's content (embedded, or the root of a .tsx file).
bool parseTilesetBody(const XmlNode* node, std::string_view basePath, TmxTileset& set,
                      std::string& error) {
    Attributes a(node, error);
    set.name = a.text("name");
    set.tileWidth = a.integer("tilewidth", 0);
    set.tileHeight = a.integer("tileheight", 0);
    set.spacing = a.integer("spacing", 0);
    set.margin = a.integer("margin", 0);
    // A negative count means "not stated" and is worked out from the image further down. A count
    // written in the file is kept and checked against the image instead.
    set.tileCount = a.integer("tilecount", -1);
    set.columns = a.integer("columns", -1);
    if (!a.ok()) return false;
    if (!checkTileSize(set.tileWidth, set.tileHeight, error)) {
        error = "tileset '" + set.name + "': " + error;
        return false;
    }
    if (set.spacing < 0 || set.margin < 0 || set.spacing > kMaxTileSide ||
        set.margin > kMaxTileSide) {
        error = "tileset '" + set.name + "': bad margin or spacing";
        return false;
    }
    // Without this element the set keeps the offset it was constructed with.
    if (const XmlNode* offset = node->first_node("tileoffset")) {
        Attributes o(offset, error);
        set.tileOffset = {static_cast<float>(o.real("x", 0)), static_cast<float>(o.real("y", 0))};
        if (!o.ok()) return false;
    }
    if (const XmlNode* image = node->first_node("image")) {
        if (!parseImage(image, basePath, set.image, set.imageWidth, set.imageHeight, &set, error)) {
            return false;
        }
        // The stated size is required here, because the tile counts and the source rectangles are
        // computed from it without opening the picture.
        if (set.imageWidth <= 0 || set.imageHeight <= 0 || set.imageWidth > kMaxImageSide ||
            set.imageHeight > kMaxImageSide) {
            error = "tileset '" + set.name + "': image size missing or too large";
            return false;
        }
        // Whole tiles that fit, as the editor counts them.
        const int fitColumns = std::max(
            0, (set.imageWidth - 2 * set.margin + set.spacing) / (set.tileWidth + set.spacing));
        // Spacing is added back once because the last tile has none after it. An image 256 wide
        // with margin 1, spacing 2 and tiles of 32 gives (256 - 2 + 2) / 34 = 7 columns. The clamp
        // to 0 covers margins wider than the image.
        const int fitRows = std::max(
            0, (set.imageHeight - 2 * set.margin + set.spacing) / (set.tileHeight + set.spacing));
        if (set.columns < 0) set.columns = fitColumns;
        if (set.tileCount < 0) set.tileCount = fitColumns * fitRows;
        // Zero columns must not pass, since tileSource finds a tile by dividing by the column
        // count. A file may state fewer columns or tiles than would fit, but not more.
        if (set.columns == 0 || set.columns > fitColumns || set.tileCount > fitColumns * fitRows) {
            error = "tileset '" + set.name + "': tiles do not fit its image";
            return false;
        }
    }
    bool ok = true;
    forEachElement(node, [&](const XmlNode* tile) {
        if (!ok || xmlName(tile) != "tile") return;
        const XmlNode* image = tile->first_node("image");
        if (!image) return;
        // Per-tile pictures count only in a collection; in a set with one shared image they are
        // ignored.
        if (!set.isCollection()) return;
        Attributes t(tile, error);
        TmxTileset::TileImage picture;
        // A missing id becomes -1 and fails the range check below.
        picture.id = t.integer("id", -1);
        int width = 0, height = 0;
        if (t.ok() && (picture.id < 0 || picture.id >= kMaxTmxTiles)) {
            error = "tile without a valid id";
            ok = false;
        }
        // The order of the tests keeps the first message: parseImage is not run, and so cannot
        // overwrite `error`, once an earlier step has failed.
        if (!ok || !t.ok() ||
            !parseImage(image, basePath, picture.image, width, height, nullptr, error)) {
            ok = false;
            return;
        }
        // The declared size also serves as the default rectangle. A 64x48 picture with no x, y,
        // width or height on its tile gives (0, 0, 64, 48); if neither element states a size, the
        // width stays 0 and the tile is refused.
        picture.declaredWidth = width, picture.declaredHeight = height;
        // A sub-rectangle of the picture (x, y, width, height on the tile).
        picture.rect =
            Rect(static_cast<float>(t.integer("x", 0)), static_cast<float>(t.integer("y", 0)),
                 static_cast<float>(t.integer("width", width)),
                 static_cast<float>(t.integer("height", height)));
        if (!t.ok() || picture.rect.origin.x < 0 || picture.rect.origin.y < 0 ||
            picture.rect.size.width <= 0 || picture.rect.size.height <= 0) {
            // If the reader itself failed, `error` already holds its message and must not be
            // replaced.
            if (t.ok()) error = "tile " + std::to_string(picture.id) + ": bad image rectangle";
            ok = false;
            return;
        }
        set.tileImages.push_back(std::move(picture));
    });
    if (!ok) {
        error = "tileset '" + set.name + "': " + error;
        return false;
    }
    // tileSource does a binary search by id, and the tile count below takes the last entry as the
    // highest id; both need this order.
    std::sort(set.tileImages.begin(), set.tileImages.end(),
              [](const auto& l, const auto& r) { return l.id < r.id; });
    if (set.isCollection()) {
        set.columns = 0;
        // The count is the span of ids, not the number of pictures: ids 0, 2 and 7 give 8. It
        // replaces what the file stated, so the overlap check between tilesets covers the whole id
        // range, gaps included.
        set.tileCount = set.tileImages.empty() ? 0 : set.tileImages.back().id + 1;
    }
    // Every tile id gets a slot when the map is drawn: a count beyond any real
    // tileset (a stray id, one-texel tiles) would be a huge allocation.
    if (set.tileCount > kMaxTmxTileSlots) {
        error =
            "tileset '" + set.name + "': more than " + std::to_string(kMaxTmxTileSlots) + " tiles";
        return false;
    }
    return true;
}

// Reads the map's <tileset> element, whose content is either embedded or held in the file its
// source names. The firstgid is taken from the map's element in both cases, as it belongs to this
// map's numbering.
bool parseTileset(const XmlNode* node, std::string_view mapPath, TmxTileset& set,
                  std::string& error) {
    Attributes a(node, error);
    const int firstGid = a.integer("firstgid", 1);
    if (!a.ok()) return false;
    // Gid 0 marks an empty cell, so no tileset may start there.
    if (firstGid < 1) {
        error = "bad firstgid " + std::to_string(firstGid);
        return false;
    }
    const std::string_view source = xmlAttribute(node, "source");
    bool ok = false;
    if (source.empty()) {
        ok = parseTilesetBody(node, mapPath, set, error);
    } else {
        std::string why;
        const std::string path = FileUtils::resolveRelative(mapPath, source, &why);
        std::string text;
        XmlDocument document;
        // Each branch runs only if the steps before it succeeded, and `ok` stays false unless the
        // last one is reached.
        if (path.empty()) {
            error = "tileset '" + std::string(source) + "': " + why;
        } else if (!FileUtils::instance().readText(path, text, error)) {
            error = "tileset " + error;
        } else if (!document.parse(text, why)) {
            error = "tileset '" + path + "': " + why;
        } else if (xmlName(document.root()) != "tileset") {
            error = "tileset '" + path + "': no <tileset> element";
        } else {
            // The external file's own path becomes the base here, so its images are resolved
            // relative to it and not to the map.
            ok = parseTilesetBody(document.root(), path, set, error);
            // Stored in resolved form because tilesetFrom compares it with a path resolved from a
            // template file.
            set.source = path;
        }
    }
    set.firstGid = static_cast<std::uint32_t>(firstGid);
    return ok;
}

// Commas and white space all count as separators, and runs of them are skipped, so a trailing
// comma or a line break after one does no harm: "1,2,\n3,4," holds four values. What is enforced
// is the total, which must equal `expected`.
bool parseCsv(std::string_view text, std::vector<std::uint32_t>& out, std::size_t expected,
              std::string& error) {
    out.clear();
    out.reserve(expected);
    std::size_t i = 0;
    while (i < text.size()) {
        const char c = text[i];
        if (c == ',' || c == ' ' || c == '\n' || c == '\r' || c == '\t') {
            ++i;
            continue;
        }
        // Unsigned 32-bit, since the flip bits are part of the number: 2147483653 is gid 5 with
        // the horizontal flag. Larger numbers fail the conversion.
        std::uint32_t value = 0;
        const auto r = std::from_chars(text.data() + i, text.data() + text.size(), value);
        // A number must end at a separator or at the end of the text; otherwise "12x" or "1.5"
        // would be read as its leading digits.
        if (r.ec != std::errc() ||
            (r.ptr < text.data() + text.size() && *r.ptr != ',' && *r.ptr != ' ' &&
             *r.ptr != '\n' && *r.ptr != '\r' && *r.ptr != '\t')) {
            error = "bad csv value near offset " + std::to_string(i);
            return false;
        }
        // Checked before the push, so surplus values cannot grow the vector beyond the layer's
        // size.
        if (out.size() == expected) {
            error = "more csv values than tiles";
            return false;
        }
        out.push_back(value);
        i = static_cast<std::size_t>(r.ptr - text.data());
    }
    if (out.size() != expected) {
        error = "csv holds " + std::to_string(out.size()) + " values for " +
                std::to_string(expected) + " tiles";
        return false;
    }
    return true;
}

// Decodes base64, inflates if asked, and reads four bytes for each tile. `expected` comes from the
// layer's checked size, so the memory for the result is bounded before the data is looked at.
bool parseBinary(std::string_view text, std::string_view compression,
                 std::vector<std::uint32_t>& out, std::size_t expected, std::string& error) {
    std::vector<std::uint8_t> packed, bytes;
    std::string why;
    if (!decodeBase64(xmlTrimmed(text), packed, why)) {
        error = "layer data: " + why;
        return false;
    }
    const std::size_t expectedBytes = expected * 4;
    bool ok = true;
    if (compression.empty()) {
        bytes = std::move(packed);
    } else if (compression == "zlib" || compression == "gzip") {
        // The buffer is sized from the layer, not from anything the stream says about itself.
        bytes.resize(expectedBytes);
        ok = inflateExactly(compression == "zlib" ? DeflateWrapper::Zlib : DeflateWrapper::Gzip,
                            packed.data(), packed.size(), bytes.data(), expectedBytes, why);
    } else {
        error = "unsupported compression '" + std::string(compression) + "'";
        return false;
    }
    if (!ok) {
        error = "layer data: " + why;
        return false;
    }
    // This is the length check for uncompressed data; on the inflated path the buffer already has
    // this size.
    if (bytes.size() != expectedBytes) {
        error = "layer data holds " + std::to_string(bytes.size()) + " bytes for " +
                std::to_string(expected) + " tiles";
        return false;
    }
    out.resize(expected);
    for (std::size_t i = 0; i < expected; ++i) {
        const std::uint8_t* b = bytes.data() + i * 4;
        // Cells are little-endian. Putting them together byte by byte gives the same result on any
        // host: 05 00 00 80 becomes 0x80000005.
        out[i] = static_cast<std::uint32_t>(b[0]) | static_cast<std::uint32_t>(b[1]) << 8 |
                 static_cast<std::uint32_t>(b[2]) << 16 | static_cast<std::uint32_t>(b[3]) << 24;
    }
    return true;
}

// Chooses the decoder by the encoding attribute; with none, the cells are <tile> elements. The
// values put in `out` are raw, with flip bits still set, and parseLayer separates them.
bool parseLayerData(const XmlNode* data, std::size_t expected, std::vector<std::uint32_t>& out,
                    std::string& error) {
    if (data->first_node("chunk")) {
        error = "chunked (infinite) layer data is not supported";
        return false;
    }
    const std::string_view encoding = xmlAttribute(data, "encoding");
    const std::string_view compression = xmlAttribute(data, "compression");
    if (encoding == "csv") return parseCsv(xmlText(data), out, expected, error);
    if (encoding == "base64") return parseBinary(xmlText(data), compression, out, expected, error);
    if (!encoding.empty()) {
        error = "unsupported encoding '" + std::string(encoding) + "'";
        return false;
    }
    out.clear();
    bool ok = true;
    forEachElement(data, [&](const XmlNode* tile) {
        if (!ok || xmlName(tile) != "tile") return;
        std::uint32_t gid = 0;
        // A <tile> without a gid is an empty cell.
        const std::string_view text = xmlAttribute(tile, "gid", "0");
        // A failure makes the remaining elements return early, so `out` ends at most one value
        // longer than expected, and the test after the loop rejects it.
        if (out.size() == expected || !readXmlNumber(text, gid)) ok = false;
        out.push_back(gid);
    });
    if (ok && out.size() == expected) return true;
    error = "layer holds a wrong number of <tile> elements";
    return false;
}

// A template (.tx): its object, and the gid of a tile template in the map's
// own numbering.
struct ObjectTemplate {
    // Owns the nodes that `object` points into, so the two have to live and die together.
    XmlDocument document;
    const XmlNode* object = nullptr;
    // Already renumbered, with flip bits kept. Empty when the template is not a tile object.
    std::string gid;
};

// What reading one map has spent of its whole-map limits, and the templates
// its objects have used so far (each read once).
struct MapReading {
    // The map being filled. Its tilesets must be complete and sorted before reading starts, while
    // its layers and object groups grow as reading goes on.
    TmxMap& map;
    std::string path;
    std::int64_t tiles = 0;
    int objects = 0;
    std::size_t templateBytes = 0;
    // Keyed by resolved path. Objects read from an entry through pointers and string views, so
    // entries stay until the whole map is done.
    std::map<std::string, std::unique_ptr<ObjectTemplate>> templates;
};

// Reads the attributes, counts the layer against the map's total, decodes the cells, then splits
// each raw value in place into a gid and its flips. Tilesets must be ready, as non-empty cells are
// looked up.
bool parseLayer(const XmlNode* node, MapReading& reading, TmxLayer& layer, std::string& error) {
    const TmxMap& map = reading.map;
    Attributes a(node, error);
    layer.name = a.text("name");
    // A layer that states no size takes the map's.
    layer.width = a.integer("width", map.width);
    layer.height = a.integer("height", map.height);
    layer.visible = a.integer("visible", 1) != 0;
    layer.opacity = static_cast<float>(std::clamp(a.real("opacity", 1), 0.0, 1.0));
    layer.offset = {static_cast<float>(a.real("offsetx", 0)),
                    static_cast<float>(a.real("offsety", 0))};
    if (!a.ok()) return false;
    // The product is formed in 64 bits: 65536 x 65536 would overflow an int before it could be
    // compared.
    if (layer.width <= 0 || layer.height <= 0 ||
        std::int64_t{layer.width} * layer.height > kMaxTmxTiles) {
        error =
            "bad layer size " + std::to_string(layer.width) + "x" + std::to_string(layer.height);
        return false;
    }
    // Added up before any cell is decoded, so many layers that are each within the limit are still
    // refused before their data takes memory.
    reading.tiles += std::int64_t{layer.width} * layer.height;
    if (reading.tiles > kMaxTmxTiles) {
        error =
            "the map's layers hold more than " + std::to_string(kMaxTmxTiles) + " tiles together";
        return false;
    }
    const XmlNode* data = node->first_node("data");
    if (!data) {
        error = "layer has no <data>";
        return false;
    }
    const std::size_t count = static_cast<std::size_t>(layer.width) * layer.height;
    if (!parseLayerData(data, count, layer.gids, error)) return false;
    layer.flips.assign(count, kFlipNone);
    for (std::size_t i = 0; i < count; ++i) {
        // For example, 0xA0000007 has the horizontal and diagonal bits set and leaves gid 7.
        const std::uint32_t raw = layer.gids[i];
        layer.flips[i] = static_cast<std::uint8_t>((raw & kFlipBitH ? kFlipHorizontal : 0) |
                                                   (raw & kFlipBitV ? kFlipVertical : 0) |
                                                   (raw & kFlipBitD ? kFlipDiagonal : 0));
        const std::uint32_t gid = raw & kGidMask;
        layer.gids[i] = gid;
        if (gid == 0) continue;
        const TmxTileset* set = map.tilesetForGid(gid);
        std::string picture;
        Rect rect;
        // tilesetForGid checks only the lower end of a set's range; tileSource rejects ids past
        // its end or in a collection's gaps. The picture and rectangle are not kept: the call is
        // made to prove that the cell can be drawn.
        if (!set || !set->tileSource(gid - set->firstGid, picture, rect)) {
            error = "gid " + std::to_string(gid) + " is in no tileset";
            return false;
        }
    }
    return parseProperties(node, layer.properties, error);
}

// The map tileset read from the .tsx file `source`, or null.
const TmxTileset* tilesetFrom(const TmxMap& map, const std::string& source) {
    for (const TmxTileset& set : map.tilesets) {
        // Embedded tilesets have no source and are passed over, so an unresolved, empty path
        // cannot match one of them.
        if (!set.source.empty() && set.source == source) return &set;
    }
    return nullptr;
}

// The template file `source` names, read (once per map) and checked: one
// <object>, and for a tile template its tileset among the map's, so its gid
// can be told in the map's numbering. Null with `error` naming the file.
const ObjectTemplate* readTemplate(std::string_view source, MapReading& reading,
                                   std::string& error) {
    std::string why;
    const std::string path = FileUtils::resolveRelative(reading.path, source, &why);
    if (path.empty()) {
        error = "template '" + std::string(source) + "': " + why;
        return nullptr;
    }
    // A repeated template is returned as it is, without adding to the byte total again.
    if (const auto known = reading.templates.find(path); known != reading.templates.end()) {
        return known->second.get();
    }
    const auto refuse = [&](const std::string& fault) -> const ObjectTemplate* {
        error = "template '" + path + "': " + fault;
        return nullptr;
    };
    auto made = std::make_unique<ObjectTemplate>();
    std::string text;
    if (!FileUtils::instance().readText(path, text, why)) return refuse(FileUtils::faultOf(why));
    // Counted before parsing, so a file that passes the limit is not parsed at all.
    reading.templateBytes += text.size();
    if (reading.templateBytes > kMaxTmxTemplateBytes) {
        return refuse("the map's templates pass " + std::to_string(kMaxTmxTemplateBytes >> 20) +
                      " MB together");
    }
    if (!made->document.parse(text, why)) return refuse(why);
    const XmlNode* root = made->document.root();
    if (xmlName(root) != "template") return refuse("no <template> element");
    made->object = root->first_node("object");
    if (!made->object) return refuse("no <object> in it");
    // This keeps inheritance to one level: an object looks in itself, then in its template, and no
    // further.
    if (made->object->first_attribute("template")) return refuse("a template of a template");
    if (const std::string_view gidText = xmlAttribute(made->object, "gid"); !gidText.empty()) {
        const XmlNode* tileset = root->first_node("tileset");
        std::uint32_t gid = 0;
        int firstGid = 0;
        // Flip bits are masked off before the comparison, and the gid must not lie below the
        // firstgid, or the subtraction below would wrap around.
        if (!readXmlNumber(gidText, gid) || !tileset ||
            !readXmlNumber(xmlAttribute(tileset, "firstgid"), firstGid) || firstGid < 1 ||
            (gid & kGidMask) < static_cast<std::uint32_t>(firstGid)) {
            return refuse("a tile object without its tileset");
        }
        const std::string setPath =
            FileUtils::resolveRelative(path, xmlAttribute(tileset, "source"), &why);
        const TmxTileset* set = tilesetFrom(reading.map, setPath);
        if (!set) {
            return refuse("its tileset '" + std::string(xmlAttribute(tileset, "source")) +
                          "' is not one of the map's");
        }
        const std::uint32_t local = (gid & kGidMask) - static_cast<std::uint32_t>(firstGid);
        // Changes the tile from the template's numbering to the map's and keeps the upper bits.
        // With firstgid 1 in the template and 101 in the map, 0x80000003 is local tile 2 and
        // becomes 0x80000000 | 103.
        made->gid = std::to_string((gid & ~kGidMask) | (set->firstGid + local));
    }
    // Stored only after the checks have passed, so a cache hit needs none of them again.
    return (reading.templates[path] = std::move(made)).get();
}

// Fills `object` with built-in fields, then custom properties. Positions are turned from the
// file's downward y axis to an upward one that starts at the map's bottom edge.
bool parseObject(const XmlNode* node, MapReading& reading, ValueMap& object, std::string& error) {
    const XmlNode* inherited = nullptr;
    std::string_view inheritedGid;
    if (const std::string_view source = xmlAttribute(node, "template"); !source.empty()) {
        const ObjectTemplate* found = readTemplate(source, reading, error);
        if (!found) return false;
        inherited = found->object;
        inheritedGid = found->gid;
    }
    Attributes a(node, error, inherited);
    const int id = a.integer("id", 0);
    // Whole units, as the position is handed on.
    const double x = std::trunc(a.real("x", 0));
    const double y = std::trunc(a.real("y", 0));
    const double width = a.real("width", 0);
    const double height = a.real("height", 0);
    const double rotation = a.real("rotation", 0);
    // Not read through `a`: that would fall back to the template's raw gid, which uses the
    // template's own numbering, instead of the renumbered one.
    const std::string_view gidText =
        node->first_attribute("gid") ? xmlAttribute(node, "gid") : inheritedGid;
    if (!a.ok()) return false;
    const TmxMap& map = reading.map;
    const double mapHeight = static_cast<double>(map.height) * map.tileHeight;

    object["id"] = PlistValue::fromInteger(id);
    object["name"] = PlistValue::fromString(a.text("name"));
    // "class" since Tiled 1.9, "type" before.
    const std::string type = a.text("type");
    object["type"] = PlistValue::fromString(type.empty() ? a.text("class") : type);
    object["width"] = PlistValue::fromReal(width);
    object["height"] = PlistValue::fromReal(height);
    object["rotation"] = PlistValue::fromReal(rotation);
    // A shape's y is its top edge, so the height is taken off as well. On a map 320 high, y 64 and
    // height 32.5 give 320 - 64 - 32 = 224.
    double bottom = mapHeight - y - std::trunc(height);
    std::string shape = "rectangle";
    if (!gidText.empty()) {
        std::uint32_t gid = 0;
        if (!readXmlNumber(gidText, gid)) {
            error = "bad object gid '" + std::string(gidText) + "'";
            return false;
        }
        object["gid"] = PlistValue::fromInteger(gid & kGidMask);
        // A tile object's y is already its bottom edge, so the height is not subtracted: y 64 on
        // the same map gives 256.
        bottom = mapHeight - y;
        shape = "tile";
    }
    // The object's own shape, else its template's.
    const auto shapeOf = [&](const XmlNode* holder) {
        bool found = false;
        for (const char* kind : {"ellipse", "point", "polygon", "polyline"}) {
            if (const XmlNode* child = holder->first_node(kind)) {
                shape = kind;
                found = true;
                // The points are passed on as written, so their y values still run downwards,
                // unlike the object's own position.
                if (child->first_attribute("points")) {
                    object["points"] =
                        PlistValue::fromString(std::string(xmlAttribute(child, "points")));
                }
            }
        }
        return found;
    };
    if (!shapeOf(node) && inherited) shapeOf(inherited);
    object["shape"] = PlistValue::fromString(shape);
    object["x"] = PlistValue::fromInteger(static_cast<std::int64_t>(x));
    object["y"] = PlistValue::fromInteger(static_cast<std::int64_t>(bottom));
    // The template's properties, then the object's own over them.
    if (inherited && !parseProperties(inherited, object, error)) return false;
    // Properties go into the same map as the built-in fields and are written last, so a custom
    // property named like one of those, such as "type", replaces it.
    return parseProperties(node, object, error);
}

// Reads the group's own attributes and properties first, then its objects in file order, stopping
// at the first that fails.
bool parseObjectGroup(const XmlNode* node, MapReading& reading, TmxObjectGroup& group,
                      std::string& error) {
    Attributes a(node, error);
    group.name = a.text("name");
    group.visible = a.integer("visible", 1) != 0;
    group.opacity = static_cast<float>(std::clamp(a.real("opacity", 1), 0.0, 1.0));
    if (!a.ok() || !parseProperties(node, group.properties, error)) return false;
    bool ok = true;
    forEachElement(node, [&](const XmlNode* child) {
        if (!ok || xmlName(child) != "object") return;
        // Counts across all groups of the map, and before the object is added, so the limit cannot
        // be passed by splitting objects between groups.
        if (++reading.objects > kMaxTmxObjects) {
            error = "the map holds more than " + std::to_string(kMaxTmxObjects) + " objects";
            ok = false;
            return;
        }
        group.objects.emplace_back();
        ok = parseObject(child, reading, group.objects.back(), error);
    });
    return ok;
}

// Layers and object groups of `parent` (the map or a group), in file order.
bool parseLayers(const XmlNode* parent, MapReading& reading, std::string& error) {
    TmxMap& map = reading.map;
    bool ok = true;
    forEachElement(parent, [&](const XmlNode* child) {
        if (!ok) return;
        const std::string_view name = xmlName(child);
        const bool layer = name == "layer", group = name == "objectgroup";
        // Layers and object groups share one limit. A <group> element takes no place in either
        // list and is not counted.
        if ((layer || group) && map.layers.size() + map.objectGroups.size() >= kMaxTmxLayers) {
            error = "the map holds more than " + std::to_string(kMaxTmxLayers) +
                    " layers and object groups";
            ok = false;
        } else if (layer) {
            map.layers.emplace_back();
            ok = parseLayer(child, reading, map.layers.back(), error);
            // The name is the first thing parseLayer reads, so it is available for the message
            // whichever later step failed.
            if (!ok) error = "layer '" + map.layers.back().name + "': " + error;
        } else if (group) {
            map.objectGroups.emplace_back();
            ok = parseObjectGroup(child, reading, map.objectGroups.back(), error);
            if (!ok) error = "object group '" + map.objectGroups.back().name + "': " + error;
        } else if (name == "group") {
            ok = parseLayers(child, reading, error);
        }
    });
    return ok;
}

}  // namespace

// Finds the picture and source rectangle of a tile by its id within this set. On false, the
// outputs are left as they were. `declared` may be null when the caller does not need the
// picture's stated size.
bool TmxTileset::tileSource(std::uint32_t localId, std::string& picture, Rect& rect,
                            Size* declared) const {
    if (isCollection()) {
        const auto it = std::lower_bound(tileImages.begin(), tileImages.end(), localId,
                                         [](const TileImage& t, std::uint32_t id) {
                                             return static_cast<std::uint32_t>(t.id) < id;
                                         });
        // The search stops at the first id not below the one wanted, so equality has to be tested:
        // with ids 0, 2 and 7, asking for 3 lands on 7 and is refused.
        if (it == tileImages.end() || static_cast<std::uint32_t>(it->id) != localId) return false;
        picture = it->image;
        rect = it->rect;
        if (declared) *declared = {float(it->declaredWidth), float(it->declaredHeight)};
        return true;
    }
    if (localId >= static_cast<std::uint32_t>(tileCount) || columns <= 0) return false;
    // Tiles are numbered along rows. With 7 columns, tiles of 32, margin 1 and spacing 2, id 9 is
    // column 2, row 1, and its corner is (1 + 2 * 34, 1 + 34) = (69, 35).
    const int column = static_cast<int>(localId) % columns;
    const int row = static_cast<int>(localId) / columns;
    picture = image;
    if (declared) *declared = {float(imageWidth), float(imageHeight)};
    rect = Rect(static_cast<float>(margin + column * (tileWidth + spacing)),
                static_cast<float>(margin + row * (tileHeight + spacing)),
                static_cast<float>(tileWidth), static_cast<float>(tileHeight));
    return true;
}

// Relies on the ascending firstGid order set up by parseTmxMap: the last set that starts at or
// below the gid wins. With sets starting at 1 and 101, gid 100 belongs to the first and 101 to the
// second. Flip bits must be masked off beforehand. The result is null if the gid is below every
// set.
const TmxTileset* TmxMap::tilesetForGid(std::uint32_t gid) const {
    const TmxTileset* found = nullptr;
    for (const TmxTileset& set : tilesets) {
        if (set.firstGid <= gid) found = &set;
    }
    return found;
}

// Starts by resetting `out`, so nothing from an earlier map survives. `path` is used to resolve
// the references inside the document and to name files, not to read the map itself.
bool parseTmxMap(std::string_view xml, std::string_view path, TmxMap& out, std::string& error) {
    out = TmxMap();
    XmlDocument document;
    if (!document.parse(xml, error)) return false;
    const XmlNode* root = document.root();
    if (xmlName(root) != "map") {
        error = "no <map> element";
        return false;
    }
    const std::string_view orientation = xmlAttribute(root, "orientation", "orthogonal");
    if (orientation != "orthogonal") {
        error = "unsupported orientation '" + std::string(orientation) + "'";
        return false;
    }
    Attributes a(root, error);
    out.width = a.integer("width", 0);
    out.height = a.integer("height", 0);
    out.tileWidth = a.integer("tilewidth", 0);
    out.tileHeight = a.integer("tileheight", 0);
    const int infinite = a.integer("infinite", 0);
    if (!a.ok()) return false;
    if (infinite != 0) {
        error = "infinite maps are not supported";
        return false;
    }
    if (out.width <= 0 || out.height <= 0 || std::int64_t{out.width} * out.height > kMaxTmxTiles) {
        error = "bad map size " + std::to_string(out.width) + "x" + std::to_string(out.height);
        return false;
    }
    if (!checkTileSize(out.tileWidth, out.tileHeight, error)) return false;
    if (!parseProperties(root, out.properties, error)) return false;

    const std::string mapPath = FileUtils::normalize(path);
    bool ok = true;
    // A separate pass over the tilesets, so they are complete before any layer is read, wherever
    // they stand in the file.
    forEachElement(root, [&](const XmlNode* child) {
        if (!ok || xmlName(child) != "tileset") return;
        if (out.tilesets.size() == kMaxTmxTilesets) {
            error = "more than " + std::to_string(kMaxTmxTilesets) + " tilesets";
            ok = false;
            return;
        }
        out.tilesets.emplace_back();
        ok = parseTileset(child, mapPath, out.tilesets.back(), error);
    });
    if (!ok) return false;
    // Each set has passed this limit alone; the sum catches many sets that are only large
    // together.
    std::int64_t slots = 0;
    for (const TmxTileset& set : out.tilesets) slots += set.tileCount;
    if (slots > kMaxTmxTileSlots) {
        error = "tilesets of more than " + std::to_string(kMaxTmxTileSlots) + " tiles together";
        return false;
    }
    // A stable sort keeps file order between sets with the same firstGid, which can still pass the
    // check below if the earlier one is empty.
    std::stable_sort(out.tilesets.begin(), out.tilesets.end(),
                     [](const auto& l, const auto& r) { return l.firstGid < r.firstGid; });
    for (std::size_t i = 1; i < out.tilesets.size(); ++i) {
        const TmxTileset& before = out.tilesets[i - 1];
        // After sorting, comparing neighbours is enough. A set of 100 tiles from gid 1 ends just
        // before 101, so a next set at 101 is accepted; with 101 tiles it would overlap. Gaps
        // between sets are allowed.
        if (before.firstGid + static_cast<std::uint32_t>(before.tileCount) >
            out.tilesets[i].firstGid) {
            error = "tilesets '" + before.name + "' and '" + out.tilesets[i].name + "' overlap";
            return false;
        }
    }
    MapReading reading{out, mapPath};
    return parseLayers(root, reading, error);
}

// The same path opens the file and serves as the base for the tilesets, images and templates it
// refers to.
bool loadTmxMap(std::string_view path, TmxMap& out, std::string& error) {
    std::string text;
    if (!FileUtils::instance().readText(path, text, error)) {
        // The caller names the map already.
        error = FileUtils::faultOf(error);
        return false;
    }
    return parseTmxMap(text, path, out, error);
}

}  // namespace engine
