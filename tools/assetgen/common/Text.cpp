/*
 * Measures and draws text centred on its ink, with font faces loaded from fixed files. A call
 * first cuts the text into runs by face, then measures the runs together as one box, and finally
 * moves to the matching origin and passes them one by one to cairo. The faces sit in one
 * process-wide table guarded by a mutex and are opened on first use. Measuring and drawing select
 * faces through the same function, so the sizes measured are those drawn.
 */
#include "common/Text.h"

#include <cairo-ft.h>
#include <ft2build.h>
#include FT_FREETYPE_H

#include <algorithm>
#include <mutex>
#include <stdexcept>
#include <vector>

namespace assetgen {
namespace {

// The faces by file: the three fonts, then the Kai stand-in.
enum Face { kKai, kSans, kSansBold, kKaiFallback, kFaceCount };

const char* faceFile(int face) {
    switch (face) {
        case kKai:
            return "/usr/share/fonts/truetype/lxgw-wenkai/LXGWWenKai-Regular.ttf";
        case kSans:
            return "/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf";
        case kSansBold:
            return "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf";
        case kKaiFallback:
            return "/usr/share/fonts/truetype/arphic/ukai.ttc";
    }
    return "";
}

// The mutex guards both the library handle and the table; a null slot means a face not loaded yet.
struct FontFaces {
    std::mutex mutex;
    FT_Library library = nullptr;
    cairo_font_face_t* faces[kFaceCount] = {};
};

FontFaces& fontFaces() {
    // Never destroyed: cairo may still hold the faces at exit.
    static FontFaces* faces = new FontFaces;
    return *faces;
}

// Looks the face up, or loads it, under the lock. A failed load throws and leaves the slot null,
// so a later call tries again. The table keeps the reference: callers must not destroy the face.
cairo_font_face_t* faceOf(int face) {
    auto& all = fontFaces();
    std::lock_guard lock(all.mutex);
    cairo_font_face_t*& found = all.faces[face];
    if (found) return found;
    if (!all.library && FT_Init_FreeType(&all.library) != 0)
        throw std::runtime_error("FreeType cannot start");
    FT_Face ftFace = nullptr;
    if (FT_New_Face(all.library, faceFile(face), 0, &ftFace) != 0)
        throw std::runtime_error(std::string("cannot load font ") + faceFile(face));
    // cairo goes on using the FreeType face, so it must not be released while the cairo face
    // exists.
    found = cairo_ft_font_face_create_for_ft_face(ftFace, 0);
    return found;
}

void selectFace(cairo_t* cr, int face, double size) {
    cairo_set_font_face(cr, faceOf(face));
    cairo_set_font_size(cr, size);
    // Unhinted outlines: the same shapes at every size and position.
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
    cairo_set_font_options(cr, options);
    cairo_font_options_destroy(options);
}

// Length of the UTF-8 sequence that starts with `lead`.
std::size_t sequenceLength(unsigned char lead) {
    // The lead byte's high bits give the length: 0xE4 >> 4 is 14, so 3 bytes. A stray continuation
    // byte counts as 1, which keeps the loop in runsOf moving.
    return lead < 0x80         ? 1
           : (lead >> 5) == 6  ? 2
           : (lead >> 4) == 14 ? 3
           : (lead >> 3) == 30 ? 4
                               : 1;
}

struct Run {
    int face;
    std::string text;
};

// The text cut where the face that draws it changes: Kai characters that the
// main face lacks are drawn by the stand-in.
std::vector<Run> runsOf(cairo_t* cr, Font font, double size, const std::string& text) {
    const int main = font == Font::Kai ? kKai : font == Font::Sans ? kSans : kSansBold;
    if (main != kKai) return {{main, text}};
    selectFace(cr, kKai, size);
    // Borrowed from `cr`, not owned; it stays the Kai font because the loop selects no other face.
    cairo_scaled_font_t* scaled = cairo_get_scaled_font(cr);
    std::vector<Run> runs;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t n =
            std::min(sequenceLength(static_cast<unsigned char>(text[i])), text.size() - i);
        const std::string character = text.substr(i, n);
        i += n;
        cairo_glyph_t* glyphs = nullptr;
        int count = 0;
        // Glyph index 0 is the font's missing-character glyph, so only a single glyph with another
        // index counts as drawn.
        const bool drawn = cairo_scaled_font_text_to_glyphs(
                               scaled, 0, 0, character.c_str(), static_cast<int>(n), &glyphs,
                               &count, nullptr, nullptr, nullptr) == CAIRO_STATUS_SUCCESS &&
                           count == 1 && glyphs[0].index != 0;
        cairo_glyph_free(glyphs);
        const int face = drawn ? kKai : kKaiFallback;
        if (runs.empty() || runs.back().face != face) runs.push_back({face, ""});
        runs.back().text += character;
    }
    return runs;
}

TextBox measureRuns(cairo_t* cr, const std::vector<Run>& runs, double size) {
    TextBox box;
    double left = 0, top = 0, right = 0, bottom = 0;
    bool inked = false;
    for (const Run& run : runs) {
        selectFace(cr, run.face, size);
        cairo_text_extents_t e;
        cairo_text_extents(cr, run.text.c_str(), &e);
        if (e.width > 0 || e.height > 0) {
            // Shifts the run's ink by the advance of the runs before it: after an advance of 20, a
            // bearing of 1 puts the left edge at 21. Runs without ink, such as spaces, widen only
            // the advance.
            const double l = box.xAdvance + e.x_bearing, t = e.y_bearing;
            left = inked ? std::min(left, l) : l;
            top = inked ? std::min(top, t) : t;
            right = inked ? std::max(right, l + e.width) : l + e.width;
            bottom = inked ? std::max(bottom, t + e.height) : t + e.height;
            inked = true;
        }
        box.xAdvance += e.x_advance;
    }
    box.xBearing = left;
    box.yBearing = top;
    box.width = right - left;
    box.height = bottom - top;
    return box;
}

// Moves to where the ink of `runs` centres on (centreX, centreY), then hands
// each run to `emit` with its face selected; the current point advances.
template <typename Emit>
void placeRuns(cairo_t* cr, const std::vector<Run>& runs, double size, double centreX,
               double centreY, Emit emit) {
    const TextBox box = measureRuns(cr, runs, size);
    // The bearings turn the ink's corner back into an origin: for centre 100, width 40 and bearing
    // 2 the origin is 78 and the ink covers 80 to 120.
    cairo_move_to(cr, centreX - box.width / 2 - box.xBearing,
                  centreY - box.height / 2 - box.yBearing);
    for (const Run& run : runs) {
        selectFace(cr, run.face, size);
        emit(run.text.c_str());
    }
}

}  // namespace

cairo_font_face_t* fontFace(Font font) {
    return faceOf(font == Font::Kai ? kKai : font == Font::Sans ? kSans : kSansBold);
}

TextBox measureText(cairo_t* cr, Font font, double size, const std::string& text) {
    return measureRuns(cr, runsOf(cr, font, size, text), size);
}

void drawTextCentred(cairo_t* cr, Font font, double size, const std::string& text, double centreX,
                     double centreY) {
    placeRuns(cr, runsOf(cr, font, size, text), size, centreX, centreY,
              [cr](const char* run) { cairo_show_text(cr, run); });
}

void textPathCentred(cairo_t* cr, Font font, double size, const std::string& text, double centreX,
                     double centreY) {
    placeRuns(cr, runsOf(cr, font, size, text), size, centreX, centreY,
              [cr](const char* run) { cairo_text_path(cr, run); });
}

}  // namespace assetgen
