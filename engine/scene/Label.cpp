#include "engine/scene/Label.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"

namespace engine {
namespace {

// Malformed sequences are skipped rather than shown.
std::u32string decodeUtf8(const std::string& text) {
    std::u32string out;
    for (std::size_t i = 0; i < text.size();) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80         ? 0
                          : (c >> 5) == 6  ? 1
                          : (c >> 4) == 14 ? 2
                          : (c >> 3) == 30 ? 3
                                           : -1;
        if (extra < 0 || i + extra >= text.size() + (extra == 0 ? 1 : 0)) {
            ++i;
            continue;
        }
        char32_t cp = extra == 0 ? c : c & (0x3F >> extra);
        bool valid = true;
        for (int k = 1; k <= extra; ++k) {
            const unsigned char next = static_cast<unsigned char>(text[i + k]);
            valid = valid && (next >> 6) == 2;
            cp = (cp << 6) | (next & 0x3F);
        }
        i += valid ? extra + 1 : 1;
        if (valid && cp <= 0x10FFFF) out += cp;
    }
    return out;
}

void appendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += char(cp);
    } else if (cp < 0x800) {
        out += char(0xC0 | (cp >> 6)), out += char(0x80 | (cp & 0x3F));
    } else if (cp < 0x10000) {
        out += char(0xE0 | (cp >> 12)), out += char(0x80 | ((cp >> 6) & 0x3F));
        out += char(0x80 | (cp & 0x3F));
    } else {
        out += char(0xF0 | (cp >> 18)), out += char(0x80 | ((cp >> 12) & 0x3F));
        out += char(0x80 | ((cp >> 6) & 0x3F)), out += char(0x80 | (cp & 0x3F));
    }
}

bool isSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0x3000; }

// Ideographs, kana and full-width forms: a line may break on either side.
bool isWide(char32_t c) {
    return (c >= 0x2E80 && c <= 0x9FFF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0xFE30 && c <= 0xFE4F) || (c >= 0xFF00 && c <= 0xFFEF) ||
           (c >= 0x20000 && c <= 0x2FFFF);
}

// Closing punctuation stays with the character before it.
bool mayNotStartLine(char32_t c) {
    static constexpr char32_t kClosing[] = {U'，', U'。', U'、', U'；', U'：', U'！', U'？', U'）',
                                            U'」', U'』', U'”',  U'’',  U'》', U'〉', U'…',  U'—',
                                            U',',  U'.',  U'!',  U'?',  U';',  U':',  U')'};
    for (const char32_t k : kClosing) {
        if (c == k) return true;
    }
    return false;
}

bool mayBreakBetween(char32_t before, char32_t after) {
    if (mayNotStartLine(after) || isSpace(after)) return false;
    return isSpace(before) || isWide(before) || isWide(after);
}

}  // namespace

Label* Label::create(const std::string& text, const std::string& fontName, float fontSize,
                     Size dimensions, TextHAlignment alignment) {
    return createInitialised<Label>([&](Label& label) {
        return label.initWithText(text, fontName, fontSize, dimensions, alignment);
    });
}

bool Label::initWithText(const std::string& text, const std::string& fontName, float fontSize,
                         Size dimensions, TextHAlignment alignment) {
    if (!Node::init()) return false;
    fontName_ = fontName;
    fontSize_ = std::max(0.0f, fontSize);
    dimensions_ = {std::max(0.0f, dimensions.width), std::max(0.0f, dimensions.height)};
    alignment_ = alignment;
    setAnchorPoint({0.5f, 0.5f});
    setString(text);
    return true;
}

void Label::setString(const std::string& text) {
    if (text == text_ && !lines_.empty()) return;
    text_ = text;
    layout();
    imageStale_ = true;
}

void Label::setOutlineWidth(float width) {
    width = std::max(0.0f, width);
    if (width == outlineWidth_) return;
    outlineWidth_ = width;
    imageStale_ = true;
}

std::vector<std::string> Label::lines() const {
    std::vector<std::string> out;
    for (const Line& line : lines_) {
        std::string s;
        for (const Glyph& g : line.glyphs) appendUtf8(s, g.codepoint);
        out.push_back(std::move(s));
    }
    return out;
}

void Label::layout() {
    lines_.clear();
    FontRegistry& fonts = FontRegistry::instance();
    fontGeneration_ = fonts.generation();
    const Font* primary = fonts.font(fontName_);
    const Font* other = fonts.fallback(fontName_);
    ascent_ = primary ? primary->ascent(fontSize_) : 0;
    lineHeight_ = primary ? primary->lineHeight(fontSize_) : 0;
    const float maxWidth = dimensions_.width;

    Line line;
    float pen = 0;
    const auto finish = [&](Line& l) {
        while (!l.glyphs.empty() && isSpace(l.glyphs.back().codepoint)) l.glyphs.pop_back();
        l.width = l.glyphs.empty() ? 0 : l.glyphs.back().x + l.glyphs.back().advance;
        lines_.push_back(std::move(l));
        l = Line();
    };
    // Moves the glyphs from `at` on into a fresh line, re-based to pen 0.
    const auto breakAt = [&](std::size_t at) {
        Line rest;
        rest.glyphs.assign(line.glyphs.begin() + std::ptrdiff_t(at), line.glyphs.end());
        line.glyphs.resize(at);
        finish(line);
        while (!rest.glyphs.empty() && isSpace(rest.glyphs.front().codepoint)) {
            rest.glyphs.erase(rest.glyphs.begin());
        }
        const float shift = rest.glyphs.empty() ? 0 : rest.glyphs.front().x;
        for (Glyph& g : rest.glyphs) g.x -= shift;
        pen = rest.glyphs.empty() ? 0 : rest.glyphs.back().x + rest.glyphs.back().advance;
        line = std::move(rest);
    };

    for (const char32_t cp : decodeUtf8(text_)) {
        if (cp == '\n') {
            finish(line);
            pen = 0;
            continue;
        }
        const Font* font = primary && primary->hasGlyph(cp) ? primary
                           : other && other->hasGlyph(cp)   ? other
                                                            : (isSpace(cp) ? primary : nullptr);
        if (!font) continue;
        float advance = font->advance(cp, fontSize_);
        if (!line.glyphs.empty() && line.glyphs.back().font == font) {
            pen += font->kerning(line.glyphs.back().codepoint, cp, fontSize_);
        }
        if (maxWidth > 0 && !isSpace(cp) && pen + advance > maxWidth && !line.glyphs.empty()) {
            // Break at the last opportunity in the line, else right here.
            std::size_t at = line.glyphs.size();
            const char32_t next = cp;
            if (!mayBreakBetween(line.glyphs.back().codepoint, next)) {
                for (std::size_t k = line.glyphs.size() - 1; k > 0; --k) {
                    if (mayBreakBetween(line.glyphs[k - 1].codepoint, line.glyphs[k].codepoint)) {
                        at = k;
                        break;
                    }
                }
            }
            breakAt(at);
            if (!line.glyphs.empty() && line.glyphs.back().font == font) {
                pen += font->kerning(line.glyphs.back().codepoint, cp, fontSize_);
            }
        }
        line.glyphs.push_back({cp, font, pen, advance});
        pen += advance;
        // Made now, while the scene that shows the text is built, rather
        // than in the first frame that shows it (a board of text takes a
        // millisecond).
        fonts.glyph(font, cp, fontSize_);
    }
    finish(line);

    float widest = 0;
    for (const Line& l : lines_) widest = std::max(widest, l.width);
    const float textHeight = lineHeight_ * float(lines_.size());
    Size size{maxWidth > 0 ? maxWidth : std::ceil(widest),
              dimensions_.height > 0 ? dimensions_.height : std::ceil(textHeight)};
    if (text_.empty()) size = {dimensions_.width, dimensions_.height};
    setContentSize(size);
}

void Label::render() {
    const Size size = getContentSize();
    const int w = int(std::ceil(size.width)), h = int(std::ceil(size.height));
    texture_.reset();
    // Where each line's glyphs go; the picture holds only the box around
    // them in the label's box (most of a text box is clear), with a clear
    // texel on every side that the box allows, so a scaled label filters
    // its edges as the whole box would.
    const auto forEachGlyph = [&](auto&& fn) {
        for (std::size_t k = 0; k < lines_.size(); ++k) {
            const Line& line = lines_[k];
            const float slack = size.width - line.width;
            const float x0 = alignment_ == TextHAlignment::Left     ? 0
                             : alignment_ == TextHAlignment::Center ? slack / 2
                                                                    : slack;
            const int baseline = int(std::lround(ascent_ + lineHeight_ * float(k)));
            for (const Glyph& g : line.glyphs) {
                const GlyphBitmap& bitmap =
                    FontRegistry::instance().glyph(g.font, g.codepoint, fontSize_);
                fn(bitmap, int(std::lround(x0 + g.x)) + bitmap.left, baseline + bitmap.top);
            }
        }
    };
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    forEachGlyph([&](const GlyphBitmap& bitmap, int left, int top) {
        if (bitmap.width <= 0 || bitmap.height <= 0) return;
        x0 = std::min(x0, left), y0 = std::min(y0, top);
        x1 = std::max(x1, left + bitmap.width), y1 = std::max(y1, top + bitmap.height);
    });
    x0 = std::max(x0 - 1, 0), y0 = std::max(y0 - 1, 0);
    x1 = std::min(x1 + 1, w), y1 = std::min(y1 + 1, h);
    if (x0 >= x1 || y0 >= y1) return;
    Image image(x1 - x0, y1 - y0);
    forEachGlyph([&](const GlyphBitmap& bitmap, int left, int top) {
        const int from = std::max(0, x0 - left), to = std::min(bitmap.width, x1 - left);
        for (int y = std::max(0, y0 - top); y < std::min(bitmap.height, y1 - top); ++y) {
            const std::uint8_t* c = bitmap.coverage.data() + std::size_t(y) * bitmap.width;
            std::uint8_t* p = image.row(top + y - y0) + std::size_t(left + from - x0) * 4;
            // All four bytes of a texel hold its coverage, so the words
            // compare as the coverages do.
            for (int x = from; x < to; ++x, p += 4) {
                std::uint32_t texel;
                std::memcpy(&texel, p, 4);
                texel = std::max(texel, c[x] * 0x01010101u);
                std::memcpy(p, &texel, 4);
            }
        }
    });
    // A texture, so that a kept frame knows the text unchanged.
    texture_ = Texture::create(outlineWidth_ > 0 ? outlined(image) : std::move(image));
    const float ring = float(texture_->width() - (x1 - x0));
    textureBox_ = {-float(x0), -float(y0), float(w) + ring, float(h) + ring};
}

// The white glyphs over a black ring: every texel takes the coverage of the
// glyph texels within the outline width, fading over the last unit. The
// picture grows by the ring on every side. Each covered glyph texel spreads
// its weighted coverage over the ring's reach: most texels of a text are
// clear, and the weights are the same for every texel.
Image Label::outlined(const Image& glyphs) const {
    const int pad = int(std::ceil(outlineWidth_)) + 1;
    const int side = 2 * pad + 1;
    const float reach = outlineWidth_ + 0.5f;
    std::vector<float> weights(std::size_t(side) * side);
    for (int dy = -pad; dy <= pad; ++dy) {
        for (int dx = -pad; dx <= pad; ++dx) {
            weights[std::size_t(dy + pad) * side + std::size_t(dx + pad)] =
                std::clamp(reach - std::sqrt(float(dx * dx + dy * dy)), 0.0f, 1.0f);
        }
    }
    Image out(glyphs.width + 2 * pad, glyphs.height + 2 * pad);
    std::vector<float> ring(std::size_t(out.width) * out.height, 0.0f);
    for (int gy = 0; gy < glyphs.height; ++gy) {
        const std::uint8_t* source = glyphs.row(gy);
        for (int gx = 0; gx < glyphs.width; ++gx) {
            const float coverage = source[std::size_t(gx) * 4 + 3];
            if (coverage == 0) continue;
            // The ring is symmetric, so weight (dx, dy) of the square falls
            // on the out texel (gx + dx, gy + dy).
            for (int dy = 0; dy < side; ++dy) {
                float* to = &ring[std::size_t(gy + dy) * out.width + std::size_t(gx)];
                const float* weight = &weights[std::size_t(dy) * side];
                for (int dx = 0; dx < side; ++dx) to[dx] = std::max(to[dx], weight[dx] * coverage);
            }
        }
    }
    for (int y = 0; y < out.height; ++y) {
        std::uint8_t* row = out.row(y);
        const float* rowRing = &ring[std::size_t(y) * out.width];
        for (int x = 0; x < out.width; ++x) {
            const bool inside =
                x >= pad && y >= pad && x < pad + glyphs.width && y < pad + glyphs.height;
            const float glyph = inside ? glyphs.row(y - pad)[std::size_t(x - pad) * 4 + 3] : 0.0f;
            // Premultiplied white glyph over the black ring.
            std::uint8_t* p = row + std::size_t(x) * 4;
            p[0] = p[1] = p[2] = std::uint8_t(std::lround(glyph));
            p[3] = std::uint8_t(std::lround(glyph + rowRing[x] * (1 - glyph / 255)));
        }
    }
    return out;
}

void Label::draw(Canvas& canvas, const Affine& nodeToCanvas) {
    if (fontGeneration_ != FontRegistry::instance().generation()) {
        layout();  // the fonts it was laid out in are gone
        imageStale_ = true;
    }
    if (imageStale_) {
        render();
        imageStale_ = false;
    }
    if (!texture_) return;
    const float alpha = getDisplayedOpacity() / 255.0f;
    if (alpha <= 0) return;
    const Color3B c = getDisplayedColor();
    const Color4F tint{c.r / 255.0f * alpha, c.g / 255.0f * alpha, c.b / 255.0f * alpha, alpha};
    // An outlined picture is larger than the box by the ring on every side.
    const float pad = outlineWidth_ > 0 ? std::ceil(outlineWidth_) + 1 : 0;
    canvas.drawTexture(*texture_, textureBox_, nodeToCanvas * Affine::translation(-pad, -pad),
                       tint);
}

}  // namespace engine
