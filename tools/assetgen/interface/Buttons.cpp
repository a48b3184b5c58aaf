/*
 * Paints buttons layer by layer into a new picture and saves them in pairs. The order matters, as
 * later layers cover earlier ones: the lip, the face, the rim and finally the label or symbol. A
 * pressed button leaves out the lip and moves its face down by the lip's height, so both pictures
 * have the same size. The round button with a label wraps its text as a symbol and goes through
 * the same drawing code.
 */
#include "interface/Buttons.h"

#include <algorithm>
#include <cmath>

#include "common/Shapes.h"
#include "common/Text.h"

namespace assetgen::interface {
namespace {

Rgb darker(Rgb c, double amount) { return mix(c, {0, 0, 0}, amount); }
Rgb lighter(Rgb c, double amount) { return mix(c, {1, 1, 1}, amount); }

// Fills the current path with the face: a vertical gradient, lighter on top.
void fillFace(cairo_t* cr, Rgb face, double top, double bottom, bool pressed) {
    const Rgb base = pressed ? darker(face, 0.18) : face;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, top, 0, bottom);
    const Rgb high = lighter(base, pressed ? 0.08 : 0.22);
    const Rgb low = darker(base, 0.12);
    cairo_pattern_add_color_stop_rgb(gradient, 0, high.r, high.g, high.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, low.r, low.g, low.b);
    cairo_set_source(cr, gradient);
    // The path is kept: it is still current when the callers go on to innerShadow, and they clear
    // it before drawing the rim.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
}

// A soft gloss on the upper half (normal state).
void gloss(cairo_t* cr, double x, double y, double w, double h, double radius) {
    // The shine spans 6 % to 48 % of the height and the gradient reaches zero at 50 %, so its
    // lower edge is barely visible.
    roundedRectangle(cr, x + h * 0.12, y + h * 0.06, w - h * 0.24, h * 0.42, radius * 0.7);
    cairo_pattern_t* shine = cairo_pattern_create_linear(0, y, 0, y + h * 0.5);
    cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.38);
    cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0.0);
    cairo_set_source(cr, shine);
    cairo_fill(cr);
    cairo_pattern_destroy(shine);
}

void drawLabel(cairo_t* cr, const std::string& label, double size, double cx, double cy,
               Rgb colour) {
    // A faint dark copy goes down first, set off by fractions of the font size so that it scales
    // with the label.
    setSource(cr, {0, 0, 0}, 0.25);
    drawTextCentred(cr, Font::Kai, size, label, cx + size * 0.03, cy + size * 0.05);
    setSource(cr, colour);
    drawTextCentred(cr, Font::Kai, size, label, cx, cy);
}

}  // namespace

Picture pillButton(int width, int height, const std::string& label, const ButtonLook& look,
                   bool pressed) {
    Picture picture(width, height);
    cairo_t* cr = picture.cr();
    const double margin = 3;
    const double lip = std::max(4.0, height * 0.07);
    const double w = width - 2 * margin;
    // Height is reserved for the lip in both states. For 200 × 80 the lip is 5.6 and h is 68.4;
    // the face starts at 3, or at 8.6 when pressed, and then ends at 77, still 3 above the edge.
    const double h = height - 2 * margin - lip;
    const double radius = h / 2;
    const double top = margin + (pressed ? lip : 0);
    if (!pressed) {  // the lip the button stands on, and its soft shadow
        roundedRectangle(cr, margin, margin + lip, w, h, radius);
        setSource(cr, darker(look.face, 0.45));
        cairo_fill(cr);
    }
    roundedRectangle(cr, margin, top, w, h, radius);
    fillFace(cr, look.face, top, top + h, pressed);
    if (pressed) innerShadow(cr, top, h * 0.35);
    cairo_new_path(cr);
    roundedRectangle(cr, margin + 1, top + 1, w - 2, h - 2, radius - 1);
    setSource(cr, darker(look.face, 0.35), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (!pressed) gloss(cr, margin, top, w, h, radius);
    const double size = look.fontSize > 0 ? look.fontSize : h * 0.58;
    drawLabel(cr, label, size, width / 2.0, top + h / 2,
              pressed ? darker(look.label, 0.1) : look.label);
    return picture;
}

Picture roundButton(int diameter, const ButtonLook& look, bool pressed, const Glyph& glyph) {
    Picture picture(diameter, diameter);
    cairo_t* cr = picture.cr();
    const double lip = std::max(3.0, diameter * 0.05);
    // For diameter 100 the lip is 5 and r is 45.5; cy is 47.5, or 52.5 when pressed, which leaves
    // 2 texels below.
    const double r = (diameter - lip) / 2 - 2;
    const double cx = diameter / 2.0;
    const double cy = r + 2 + (pressed ? lip : 0);
    if (!pressed) {
        cairo_arc(cr, cx, r + 2 + lip, r, 0, 2 * M_PI);
        setSource(cr, darker(look.face, 0.45));
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
    fillFace(cr, look.face, cy - r, cy + r, pressed);
    if (pressed) innerShadow(cr, cy - r, r * 0.7);
    cairo_new_path(cr);
    cairo_arc(cr, cx, cy, r - 1, 0, 2 * M_PI);
    setSource(cr, darker(look.face, 0.35), 0.8);
    cairo_set_line_width(cr, 2);
    cairo_stroke(cr);
    if (!pressed) {
        // The unit circle is scaled into an ellipse, but the scale is undone before filling, so
        // the gradient below keeps its plain coordinates.
        cairo_save(cr);
        cairo_translate(cr, cx, cy - r * 0.45);
        cairo_scale(cr, r * 0.7, r * 0.38);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_pattern_t* shine = cairo_pattern_create_linear(0, cy - r, 0, cy);
        cairo_pattern_add_color_stop_rgba(shine, 0, 1, 1, 1, 0.4);
        cairo_pattern_add_color_stop_rgba(shine, 1, 1, 1, 1, 0.0);
        cairo_set_source(cr, shine);
        cairo_fill(cr);
        cairo_pattern_destroy(shine);
    }
    glyph(cr, cx, cy, r, pressed ? darker(look.label, 0.1) : look.label);
    return picture;
}

Picture roundButton(int diameter, const ButtonLook& look, bool pressed, const std::string& label) {
    const double size = look.fontSize;
    // The captured references stay valid, since the glyph runs before this call returns and is not
    // stored.
    return roundButton(diameter, look, pressed,
                       [&](cairo_t* cr, double cx, double cy, double r, Rgb colour) {
                           drawLabel(cr, label, size > 0 ? size : r * 0.62, cx, cy, colour);
                       });
}

void saveButtonPair(const Context& context, const std::string& normalPath,
                    const std::string& pressedPath, const std::function<Picture(bool)>& draw) {
    // `draw` runs twice, so it must depend on nothing but `pressed` if the pair is to match.
    draw(false).save(context.out / normalPath);
    draw(true).save(context.out / pressedPath);
}

void savePillButton(const Context& context, const std::string& normalPath,
                    const std::string& pressedPath, int width, int height, const std::string& label,
                    const ButtonLook& look) {
    saveButtonPair(context, normalPath, pressedPath,
                   [&](bool pressed) { return pillButton(width, height, label, look, pressed); });
}

}  // namespace assetgen::interface
