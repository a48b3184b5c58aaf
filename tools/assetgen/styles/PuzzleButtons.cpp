#include "styles/PuzzleButtons.h"

#include <numbers>

#include "common/Palette.h"

namespace assetgen {
namespace {

void roundedSquare(cairo_t* cr, double left, double top, double side, double radius) {
    const double right = left + side, bottom = top + side, half = std::numbers::pi / 2;
    cairo_new_sub_path(cr);
    cairo_arc(cr, right - radius, top + radius, radius, -half, 0);
    cairo_arc(cr, right - radius, bottom - radius, radius, 0, half);
    cairo_arc(cr, left + radius, bottom - radius, radius, half, 2 * half);
    cairo_arc(cr, left + radius, top + radius, radius, 2 * half, 3 * half);
    cairo_close_path(cr);
}

}  // namespace

// Pressed: a darker vermilion face shifted down, shaded from the top edge
// inward as if pushed into the page.
Picture pressedPieceButton(int side) {
    Picture picture(side, side);
    cairo_t* cr = picture.cr();
    const double inset = side * 0.04, face = side - 2 * inset, radius = side * 0.16;
    const double shift = side * 0.02;
    roundedSquare(cr, inset, inset + shift, face, radius);
    setSource(cr, palette::vermilionDark);
    cairo_fill_preserve(cr);
    cairo_save(cr);
    cairo_clip(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, inset + shift, 0, inset + shift + face);
    cairo_pattern_add_color_stop_rgba(shade, 0.0, 0, 0, 0, 0.42);
    cairo_pattern_add_color_stop_rgba(shade, 0.18, 0, 0, 0, 0.0);
    cairo_pattern_add_color_stop_rgba(shade, 1.0, 0, 0, 0, 0.0);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    roundedSquare(cr, inset + side * 0.06, inset + shift + side * 0.08, face - side * 0.12,
                  radius * 0.8);
    setSource(cr, palette::vermilion);
    cairo_fill(cr);
    cairo_restore(cr);
    return picture;
}

// White so that the game's tint decides its colour; a faint lower rim keeps
// it looking raised whatever the tint.
Picture pieceButtonBacking(int side) {
    Picture picture(side, side);
    cairo_t* cr = picture.cr();
    const double inset = side * 0.04, face = side - 2 * inset, radius = side * 0.2;
    roundedSquare(cr, inset, inset + side * 0.03, face, radius);
    setSource(cr, mix(palette::white, palette::paperShade, 0.6));
    cairo_fill(cr);
    roundedSquare(cr, inset, inset, face, radius);
    setSource(cr, palette::white);
    cairo_fill(cr);
    return picture;
}

}  // namespace assetgen
