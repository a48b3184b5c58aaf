#include "common/Text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <mutex>
#include <stdexcept>

namespace assetgen {
namespace {

const char* fontFile(Font font) {
    switch (font) {
        case Font::Kai:
            return "/usr/share/fonts/truetype/arphic/ukai.ttc";
        case Font::Sans:
            return "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
        case Font::SansBold:
            return "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
    }
    return "";
}

constexpr int kFontCount = 3;

struct FontFaces {
    std::mutex mutex;
    FT_Library library = nullptr;
    cairo_font_face_t* faces[kFontCount] = {};
};

FontFaces& fontFaces() {
    // Never destroyed: cairo may still hold the faces at exit.
    static FontFaces* faces = new FontFaces;
    return *faces;
}

void placeText(cairo_t* cr, Font font, double size, const std::string& text, double centreX,
               double centreY) {
    const TextBox box = measureText(cr, font, size, text);
    cairo_move_to(cr, centreX - box.width / 2 - box.xBearing,
                  centreY - box.height / 2 - box.yBearing);
}

}  // namespace

cairo_font_face_t* fontFace(Font font) {
    auto& all = fontFaces();
    std::lock_guard lock(all.mutex);
    cairo_font_face_t*& face = all.faces[static_cast<int>(font)];
    if (face) return face;
    if (!all.library && FT_Init_FreeType(&all.library) != 0)
        throw std::runtime_error("FreeType cannot start");
    FT_Face ftFace = nullptr;
    if (FT_New_Face(all.library, fontFile(font), 0, &ftFace) != 0)
        throw std::runtime_error(std::string("cannot load font ") + fontFile(font));
    face = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    return face;
}

TextBox measureText(cairo_t* cr, Font font, double size, const std::string& text) {
    cairo_set_font_face(cr, fontFace(font));
    cairo_set_font_size(cr, size);
    // Unhinted outlines: the same shapes at every size and position.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
    cairo_text_extents_t extents;
    cairo_text_extents(cr, text.c_str(), &extents);
    return {extents.width, extents.height, extents.x_bearing, extents.y_bearing, extents.x_advance};
}

void drawTextCentred(cairo_t* cr, Font font, double size, const std::string& text, double centreX,
                     double centreY) {
    placeText(cr, font, size, text, centreX, centreY);
    cairo_show_text(cr, text.c_str());
}

void textPathCentred(cairo_t* cr, Font font, double size, const std::string& text, double centreX,
                     double centreY) {
    placeText(cr, font, size, text, centreX, centreY);
    cairo_text_path(cr, text.c_str());
}

}  // namespace assetgen
