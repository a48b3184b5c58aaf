#pragma once
// TrueType fonts for text labels (stb_truetype), found by name through a
// registry that hosts can point elsewhere.
//
// Font files are trusted input: they come from the resource tree or the
// system's font folders, never from the player. stb_truetype does not
// validate glyph data.
#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

namespace engine {

// One glyph's coverage, one byte per pixel, rows from the top. `left` and
// `top` place the bitmap relative to the pen on the baseline (y down).
struct GlyphBitmap {
    int width = 0, height = 0;
    int left = 0, top = 0;
    std::vector<std::uint8_t> coverage;
};

class Font {
public:
    // The first face of a .ttf or .ttc file; null with `error` when the bytes are no font.
    static std::unique_ptr<Font> fromBytes(std::vector<std::uint8_t> bytes, std::string& error);
    // The same for a file of the system's fonts, mapped into memory where it
    // can be rather than read: of the 17 MB Chinese font, only the tables
    // and glyphs a label uses are ever paged in.
    static std::unique_ptr<Font> fromFile(const std::string& path, std::string& error);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    bool hasGlyph(char32_t codepoint) const;
    // Metrics at `size` design units per em; descent is negative.
    float ascent(float size) const;
    float descent(float size) const;
    float lineHeight(float size) const;
    float advance(char32_t codepoint, float size) const;
    float kerning(char32_t left, char32_t right, float size) const;
    GlyphBitmap rasterize(char32_t codepoint, float size) const;

private:
    Font() = default;
    float scale(float size) const;
    // Reads the face at data_; false with `error` when it is no font.
    bool open(std::string& error);

    std::vector<std::uint8_t> bytes_;
    // The font's bytes: bytes_, or a mapped file of size_ bytes.
    const std::uint8_t* data_ = nullptr;
    std::size_t size_ = 0;
    void* mapping_ = nullptr;
    struct Info;
    std::unique_ptr<Info> info_;
};

// Fonts by the names screens use. A name is looked for as "fonts/<name>.ttf"
// in the resource tree first (the web build ships cut-down fonts there), then
// at its system path. The empty name means the default Kai-style Chinese font
// (canonical name "kai", LXGW WenKai, which draws the standard simplified
// forms); "ukai" is the older Kai font (AR PL UKai) that stands in for glyphs
// the default lacks; "arial" is an Arial-metric Latin font. Names that find
// nothing use the default.
class FontRegistry {
public:
    static constexpr const char* kDefaultName = "kai";
    static constexpr const char* kKaiFallbackName = "ukai";
    static constexpr const char* kLatinName = "arial";

    static FontRegistry& instance();

    // Where `name` is read from when the resource tree has no file for it
    // ("" for none). Forgets a font already loaded under that name.
    void setSystemPath(const std::string& name, std::string path);
    // The font for a label's font name; null only when neither it nor the
    // default can be loaded (logged once).
    const Font* font(const std::string& name);
    // The font asked for when a glyph is missing from `name`'s font: for the
    // default, the stand-in Kai font (from the resource tree only, when the
    // default came from there: a shipped set of fonts is complete by itself)
    // or else the Latin font; the default for every other name.
    const Font* fallback(const std::string& name);
    // Drops every loaded font (hosts changing the resource root). Labels lay
    // their text out again when they next draw.
    void clear();
    // Changes whenever fonts are dropped, so holders of font pointers can tell.
    unsigned generation() const { return generation_; }

    // The coverage of one glyph, rasterised once: a clock redraws the same
    // digits every frame. Valid until the next clear().
    const GlyphBitmap& glyph(const Font* font, char32_t codepoint, float size);

private:
    FontRegistry();
    static std::string canonical(const std::string& name);
    struct Loaded {
        std::unique_ptr<Font> font;  // null: failed once
        bool shipped = false;        // read from the resource tree
    };
    const Loaded& load(const std::string& canonicalName);

    std::map<std::string, std::string> systemPaths_;
    std::map<std::string, Loaded> fonts_;
    std::map<std::tuple<const Font*, char32_t, float>, GlyphBitmap> glyphs_;
    unsigned generation_ = 0;
};

}  // namespace engine
