#pragma once
// A node that shows text in a TrueType font.
//
// The font size is in design units per em. Without a box the text keeps to
// its own lines ("\n" starts a new one); with a box width the lines are also
// broken between Chinese characters and at spaces, aligned left, centred or
// right, and laid from the top of the box. A glyph the font lacks comes from
// the registry's fallback font; one that no font has is left out. The
// content size is the box (a box height of 0 takes the text's height) or
// the text's extent; the anchor is the centre. The text is drawn white,
// multiplied by the node's colour and opacity. An outline, off unless asked
// for, rings the glyphs in black so that the text reads over any picture; it
// takes the node's opacity but not its colour, and leaves the layout alone.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TextHAlignment { Left, Center, Right };

class Label : public Node {
public:
    static Label* create(const std::string& text, const std::string& fontName, float fontSize,
                         Size dimensions = {}, TextHAlignment alignment = TextHAlignment::Left);
    bool initWithText(const std::string& text, const std::string& fontName, float fontSize,
                      Size dimensions, TextHAlignment alignment);

    const char* describe() const override { return "Label"; }
    std::string text() const override { return text_; }

    void setString(const std::string& text);
    const std::string& getString() const { return text_; }
    const std::string& getFontName() const { return fontName_; }
    float getFontSize() const { return fontSize_; }
    Size getDimensions() const { return dimensions_; }
    TextHAlignment getHorizontalAlignment() const { return alignment_; }
    // The text of each laid-out line, in order (what a box width did to it).
    std::vector<std::string> lines() const;

    // A black ring of `width` design units around the glyphs; 0 (the default)
    // draws none.
    void setOutlineWidth(float width);
    float getOutlineWidth() const { return outlineWidth_; }

    void draw(Canvas& canvas, const Affine& nodeToCanvas) override;

protected:
    ~Label() override = default;

private:
    struct Glyph {
        char32_t codepoint;
        const class Font* font;  // null: no font has it
        float x;                 // pen position within the line
        float advance;
    };
    struct Line {
        std::vector<Glyph> glyphs;
        float width = 0;  // without trailing spaces
    };

    void layout();
    void render();
    Image outlined(const Image& glyphs) const;

    std::string text_;
    std::string fontName_;
    float fontSize_ = 0;
    Size dimensions_;
    TextHAlignment alignment_ = TextHAlignment::Left;
    float outlineWidth_ = 0;
    std::vector<Line> lines_;
    float ascent_ = 0, lineHeight_ = 0;
    RefPtr<Texture> texture_;  // the rendered text, null when empty
    // The texture holds the part of the box around the glyphs: the whole
    // box (and ring) in its texels, where those beyond it read as clear.
    Rect textureBox_;
    bool imageStale_ = true;
    unsigned fontGeneration_ = 0;  // of the registry's fonts the glyphs point to
};

}  // namespace engine
