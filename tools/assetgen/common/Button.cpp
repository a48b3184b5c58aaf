/*
 * Draws a button in its raised or pressed state, from back to front: shadow, gradient face, edge,
 * a shading or highlight detail, and the label. Both states share one picture size and one shadow
 * position; only the face and what sits on it move down. Pressing also darkens the colours.
 */
#include "common/Button.h"

#include "common/Shapes.h"

namespace assetgen {
namespace {

constexpr double kEdgeWidth = 3;
constexpr double kLift = 4;  // how far the face stands above its shadow

// Pressed faces darken toward a warm brown, not grey.
Rgb darker(Rgb colour, double amount) { return mix(colour, {0.30, 0.18, 0.08}, amount); }

}  // namespace

Picture drawButton(const ButtonLook& look, const std::string& label, bool pressed) {
    Picture picture(look.width, look.height);
    cairo_t* cr = picture.cr();
    // Half the stroke lies outside the face's outline, so 1.5 plus a spare unit keeps the edge
    // inside the picture.
    const double inset = kEdgeWidth / 2 + 1;
    const double faceWidth = look.width - 2 * inset;
    // Giving up kLift here leaves room for the shadow, whose bottom then ends exactly `inset`
    // above the picture's lower border.
    const double faceHeight = look.height - 2 * inset - kLift;
    // Pressed, the face sinks onto its shadow.
    const double faceTop = inset + (pressed ? kLift * 0.75 : 0);

    setSource(cr, {0, 0, 0}, pressed ? 0.18 : 0.28);
    roundedRectangle(cr, inset, inset + kLift, faceWidth, faceHeight, look.radius);
    cairo_fill(cr);

    const Rgb face = pressed ? darker(look.face, 0.22) : look.face;
    cairo_pattern_t* gradient = cairo_pattern_create_linear(0, faceTop, 0, faceTop + faceHeight);
    // A raised face is lighter at the top, as if lit from above; a pressed one is darker there
    // than at the bottom.
    const Rgb top = pressed ? darker(face, 0.12) : mix(face, palette::white, 0.35);
    cairo_pattern_add_color_stop_rgb(gradient, 0, top.r, top.g, top.b);
    cairo_pattern_add_color_stop_rgb(gradient, 1, face.r, face.g, face.b);
    roundedRectangle(cr, inset, faceTop, faceWidth, faceHeight, look.radius);
    cairo_set_source(cr, gradient);
    // Keeps the outline in the context so that the stroke below can reuse it.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(gradient);
    setSource(cr, pressed ? darker(look.edge, 0.2) : look.edge);
    cairo_set_line_width(cr, kEdgeWidth);
    cairo_stroke(cr);

    if (pressed) {
        // The stroke has cleared the path, so the outline is built again.
        roundedRectangle(cr, inset, faceTop, faceWidth, faceHeight, look.radius);
        innerShadow(cr, faceTop, 12);
    } else {
        // A thin light line under the top edge makes the face look raised.
        setSource(cr, palette::white, 0.55);
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, inset + look.radius, faceTop + kEdgeWidth + 1.5);
        cairo_line_to(cr, inset + faceWidth - look.radius, faceTop + kEdgeWidth + 1.5);
        cairo_stroke(cr);
    }

    const Rgb text = pressed ? darker(look.text, 0.15) : look.text;
    setSource(cr, text);
    // Centred on the face rather than the picture, so the label sinks 3 units with it when
    // pressed.
    drawTextCentred(cr, look.font, look.fontSize, label, look.width / 2.0,
                    faceTop + faceHeight / 2.0);
    return picture;
}

}  // namespace assetgen
