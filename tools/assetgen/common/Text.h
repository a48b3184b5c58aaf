#pragma once
// Text in the game's two fonts, loaded from their files through FreeType so
// the pictures do not depend on the machine's font configuration.
#include <cairo.h>

#include <string>

namespace assetgen {

enum class Font {
    Kai,   // Kai-style Chinese: LXGW WenKai, its standard simplified forms;
           // a character it lacks comes from AR PL UKai
    Sans,  // Liberation Sans, the Arial-metric Latin font
    SansBold,
};

// The face lives until the process ends; throws when the font file is missing.
// Safe to call from several threads. For Kai, the main face.
cairo_font_face_t* fontFace(Font font);

struct TextBox {
    double width = 0;     // ink width
    double height = 0;    // ink height
    double xBearing = 0;  // from the origin to the ink's left edge
    double yBearing = 0;  // from the baseline to the ink's top (negative above)
    double xAdvance = 0;
};

// Selects the font at `size` texels on `cr` and measures the ink of `text`.
TextBox measureText(cairo_t* cr, Font font, double size, const std::string& text);

// Draws `text` (UTF-8) with the current source so that its ink is centred on
// (centreX, centreY).
void drawTextCentred(cairo_t* cr, Font font, double size, const std::string& text, double centreX,
                     double centreY);

// The same as a path (for outlines and shadows); the caller fills or strokes.
void textPathCentred(cairo_t* cr, Font font, double size, const std::string& text, double centreX,
                     double centreY);

}  // namespace assetgen
