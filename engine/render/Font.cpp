/*
 * Loads TrueType fonts with stb_truetype, measures and rasterizes their glyphs, and caches both
 * fonts and glyph bitmaps by key. A font's bytes come either from a buffer it owns or from a file
 * mapped into memory, and both routes end in `open`, which has to succeed before any metric is
 * asked for. The registry turns a requested name into a loaded font, trying the resources first
 * and a system path second, and falls back to the default font. Font pointers and glyph references
 * belong to the registry and end when it is cleared.
 */
#include "engine/render/Font.h"

#include <cctype>
#include <cmath>
#include <cstdio>

#if defined(__unix__) && !defined(__EMSCRIPTEN__)
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>
// Decides whether `fromFile` maps files and the destructor unmaps them; without it every font is
// read into `bytes_`.
#define BIMO_MAP_FONTS 1
#endif

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

#define STB_TRUETYPE_IMPLEMENTATION
#define STBTT_STATIC
#include <stb_truetype.h>

namespace engine {

// stb_truetype's parsed state keeps a pointer to the font bytes rather than a copy, so `data_`
// must stay valid as long as this is used.
struct Font::Info {
    stbtt_fontinfo font{};
};

namespace {

// Read in one piece into a buffer of the file's size (the Chinese font is
// 17 MB: a buffer grown as it is read moves twice that).
bool readSystemFile(const std::string& path, std::vector<std::uint8_t>& out, std::string& error) {
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        error = "cannot open " + path;
        return false;
    }
    long size = -1;
    if (std::fseek(file, 0, SEEK_END) == 0) size = std::ftell(file);
    if (size < 0 || std::fseek(file, 0, SEEK_SET) != 0) {
        std::fclose(file);
        error = "cannot read " + path;
        return false;
    }
    if (static_cast<unsigned long>(size) > kMaxFileBytes) {
        std::fclose(file);
        error = path + " is too large";
        return false;
    }
    out.resize(static_cast<std::size_t>(size));
    // A short read shrinks the buffer to what arrived, so no zero padding passes for font data.
    out.resize(std::fread(out.data(), 1, out.size(), file));
    std::fclose(file);
    return true;
}

}  // namespace

std::unique_ptr<Font> Font::fromBytes(std::vector<std::uint8_t> bytes, std::string& error) {
    std::unique_ptr<Font> font(new Font());
    font->bytes_ = std::move(bytes);
    // Taken after the move, so that it points into the buffer the font now owns.
    font->data_ = font->bytes_.data(), font->size_ = font->bytes_.size();
    if (!font->open(error)) return nullptr;
    return font;
}

std::unique_ptr<Font> Font::fromFile(const std::string& path, std::string& error) {
#ifdef BIMO_MAP_FONTS
    const int file = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    struct stat status {};
    // An open, empty or oversized file that fails here, or a failed mapping, goes on to the plain
    // read below, which also supplies the error text.
    if (file >= 0 && fstat(file, &status) == 0 && status.st_size > 0 &&
        static_cast<std::size_t>(status.st_size) <= kMaxFileBytes) {
        // The mapping outlives its descriptor, which can be closed at once whether or not mmap
        // succeeded.
        void* mapped = mmap(nullptr, std::size_t(status.st_size), PROT_READ, MAP_PRIVATE, file, 0);
        ::close(file);
        if (mapped != MAP_FAILED) {
            std::unique_ptr<Font> font(new Font());
            // Set before `open`, so that if parsing fails the destructor still unmaps the file.
            font->mapping_ = mapped;
            font->data_ = static_cast<const std::uint8_t*>(mapped);
            font->size_ = std::size_t(status.st_size);
            if (!font->open(error)) return nullptr;
            return font;
        }
    } else if (file >= 0) {
        ::close(file);
    }
#endif
    std::vector<std::uint8_t> bytes;
    if (!readSystemFile(path, bytes, error)) return nullptr;
    return fromBytes(std::move(bytes), error);
}

bool Font::open(std::string& error) {
    info_ = std::make_unique<Info>();
    // Index 0 is the first font of a .ttc collection and the whole file of a plain .ttf; data that
    // is neither gives -1.
    const int offset = size_ < 12 ? -1 : stbtt_GetFontOffsetForIndex(data_, 0);
    if (offset < 0 || !stbtt_InitFont(&info_->font, data_, offset)) {
        error = "not a TrueType font";
        return false;
    }
    return true;
}

Font::~Font() {
    if (!mapping_) return;
#ifdef BIMO_MAP_FONTS
    munmap(mapping_, size_);
#endif
}

float Font::scale(float size) const { return stbtt_ScaleForMappingEmToPixels(&info_->font, size); }

// Glyph index 0 is the font's "missing glyph", so it counts as not having the character.
bool Font::hasGlyph(char32_t codepoint) const {
    return stbtt_FindGlyphIndex(&info_->font, int(codepoint)) != 0;
}

float Font::ascent(float size) const {
    int a, d, gap;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &gap);
    return a * scale(size);
}

float Font::descent(float size) const {
    int a, d, gap;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &gap);
    return d * scale(size);
}

float Font::lineHeight(float size) const {
    int a, d, gap;
    stbtt_GetFontVMetrics(&info_->font, &a, &d, &gap);
    // Descent is normally negative, below the baseline, so subtracting it adds. With 1000 units to
    // the em, a = 800, d = -200 and gap = 90 at size 20 give 1090 * 0.02 = 21.8 pixels.
    return (a - d + gap) * scale(size);
}

float Font::advance(char32_t codepoint, float size) const {
    int adv, bearing;
    stbtt_GetCodepointHMetrics(&info_->font, int(codepoint), &adv, &bearing);
    return adv * scale(size);
}

float Font::kerning(char32_t left, char32_t right, float size) const {
    return stbtt_GetCodepointKernAdvance(&info_->font, int(left), int(right)) * scale(size);
}

// The box is relative to the pen on the baseline with y downwards: x 1 to 8 and y -9 to 0 give a 7
// by 9 bitmap with left 1 and top -9. A character without ink, such as a space, returns the glyph
// with no coverage.
GlyphBitmap Font::rasterize(char32_t codepoint, float size) const {
    GlyphBitmap glyph;
    const float s = scale(size);
    int x0, y0, x1, y1;
    stbtt_GetCodepointBitmapBox(&info_->font, int(codepoint), s, s, &x0, &y0, &x1, &y1);
    if (x1 <= x0 || y1 <= y0) return glyph;
    glyph.width = x1 - x0, glyph.height = y1 - y0, glyph.left = x0, glyph.top = y0;
    glyph.coverage.assign(std::size_t(glyph.width) * glyph.height, 0);
    stbtt_MakeCodepointBitmap(&info_->font, glyph.coverage.data(), glyph.width, glyph.height,
                              glyph.width, s, s, int(codepoint));
    return glyph;
}

FontRegistry& FontRegistry::instance() {
    static FontRegistry registry;
    return registry;
}

FontRegistry::FontRegistry() {
    systemPaths_[kDefaultName] = "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf";
    systemPaths_[kKaiFallbackName] = "/usr/share/fonts/truetype/arphic/ukai.ttc";
    systemPaths_[kLatinName] = "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
}

// Lowercases and drops a final ".ttf": "Kai.TTF" becomes "kai", while "kai.ttf.bak" keeps its
// ending. An empty result means the default font.
std::string FontRegistry::canonical(const std::string& name) {
    std::string lower;
    for (const char c : name) lower += char(std::tolower(static_cast<unsigned char>(c)));
    const auto dot = lower.rfind(".ttf");
    if (dot != std::string::npos && dot + 4 == lower.size()) lower.resize(dot);
    return lower.empty() ? kDefaultName : lower;
}

void FontRegistry::setSystemPath(const std::string& name, std::string path) {
    systemPaths_[canonical(name)] = std::move(path);
    // Loaded fonts and remembered failures may stem from the old path, so both are dropped.
    clear();
}

void FontRegistry::clear() {
    fonts_.clear();
    // Glyphs are keyed by font address, which a later font could reuse, so they must go together
    // with the fonts.
    glyphs_.clear();
    ++generation_;
}

const GlyphBitmap& FontRegistry::glyph(const Font* font, char32_t codepoint, float size) {
    constexpr std::size_t kMaxGlyphs = 4096;
    const auto key = std::make_tuple(font, codepoint, size);
    if (auto found = glyphs_.find(key); found != glyphs_.end()) return found->second;
    // A full cache is emptied whole, so a returned reference may end at the next call that misses.
    // Sizes match exactly: 16 and 16.5 are separate entries.
    if (glyphs_.size() >= kMaxGlyphs) glyphs_.clear();
    return glyphs_.emplace(key, font->rasterize(codepoint, size)).first->second;
}

const FontRegistry::Loaded& FontRegistry::load(const std::string& name) {
    // Failures are kept too, as entries with a null font, so a missing font is searched for and
    // logged once until `clear`.
    if (const auto known = fonts_.find(name); known != fonts_.end()) return known->second;
    std::vector<std::uint8_t> bytes;
    std::string error;
    const std::string resource = "fonts/" + name + ".ttf";
    Loaded loaded;
    if (FileUtils::instance().exists(resource) &&
        FileUtils::instance().readBytes(resource, bytes, error)) {
        loaded.font = Font::fromBytes(std::move(bytes), error);
        // Set even when the bytes do not parse; the system path is tried only if the resource is
        // absent or unreadable.
        loaded.shipped = true;
    } else if (const auto path = systemPaths_.find(name);
               path != systemPaths_.end() && !path->second.empty()) {
        loaded.font = Font::fromFile(path->second, error);
    } else {
        error = "no font file";
    }
    if (!loaded.font && name != kDefaultName) {
        log::warning("FONT", "font '" + name + "' unavailable (" + error + "), using the default");
    } else if (!loaded.font) {
        log::error("FONT", "cannot load the default font: " + error);
    }
    return fonts_[name] = std::move(loaded);
}

// Null only when the default font cannot be loaded either.
const Font* FontRegistry::font(const std::string& name) {
    const std::string key = canonical(name);
    if (const Font* found = load(key).font.get()) return found;
    return load(kDefaultName).font.get();
}

const Font* FontRegistry::fallback(const std::string& name) {
    if (canonical(name) != kDefaultName) return load(kDefaultName).font.get();
    const bool shippedDefault = load(kDefaultName).shipped;
    const std::string resource = std::string("fonts/") + kKaiFallbackName + ".ttf";
    // A default font from the resources is paired with the Kai font only if that is a resource
    // too; otherwise the Latin font serves. A default that did not come from the resources may use
    // the system's Kai.
    if (!shippedDefault || FileUtils::instance().exists(resource)) {
        if (const Font* kai = load(kKaiFallbackName).font.get()) return kai;
    }
    return load(kLatinName).font.get();
}

}  // namespace engine
