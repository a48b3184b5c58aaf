/*
 * Draws figures and button symbols as vector shapes, scaled from a single size or radius. Later
 * shapes cover earlier ones, so parts that lie behind, such as fins, ears and clock bells, come
 * first. The star, koi and rabbit restore the cairo state, while the simple symbols leave at least
 * their source changed for the caller. Apart from starPath, which only adds to the path, the
 * functions paint at once.
 */
#include "interface/Figures.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "common/Shapes.h"
#include "common/Text.h"

namespace assetgen::interface {

void starPath(cairo_t* cr, double cx, double cy, double outer, double inner) {
    cairo_new_sub_path(cr);
    for (int i = 0; i < 10; ++i) {
        // Starts at the top and turns 36 degrees per point, outer and inner in turn; even i are
        // the five tips.
        const double angle = -M_PI / 2 + i * M_PI / 5;
        const double radius = i % 2 == 0 ? outer : inner;
        cairo_line_to(cr, cx + radius * std::cos(angle), cy + radius * std::sin(angle));
    }
    cairo_close_path(cr);
}

void drawStar(cairo_t* cr, double cx, double cy, double outer, Rgb colour) {
    cairo_save(cr);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    starPath(cr, cx, cy, outer, outer * 0.48);
    cairo_pattern_t* fill =
        cairo_pattern_create_radial(cx - outer * 0.2, cy - outer * 0.3, 0, cx, cy, outer);
    const Rgb light = mix(colour, palette::white, 0.45);
    cairo_pattern_add_color_stop_rgb(fill, 0, light.r, light.g, light.b);
    cairo_pattern_add_color_stop_rgb(fill, 1, colour.r, colour.g, colour.b);
    cairo_set_source(cr, fill);
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    setSource(cr, mix(colour, {0, 0, 0}, 0.35));
    cairo_set_line_width(cr, std::max(1.5, outer * 0.07));
    cairo_stroke(cr);
    // A small star set up and to the left serves as the highlight; the stroke above has already
    // cleared the previous path.
    starPath(cr, cx - outer * 0.12, cy - outer * 0.15, outer * 0.35, outer * 0.17);
    setSource(cr, palette::white, 0.45);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawKoi(cairo_t* cr, double cx, double cy, double length, double heading, double swing,
             int pattern) {
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    cairo_rotate(cr, heading);
    const double L = length;
    const double bend = 0.22 * swing;  // body curvature
    // Spine points from head (x = +L/2) to tail root (x = -L/3), bending sideways.
    auto spineY = [&](double x) {
        // The offset grows with the square of u, so the head stays still and the tail sweeps: for
        // L 100 and swing 1 it is 0 at the nose, 5.5 at mid-length and 22 at u = 1.
        const double u = (L / 2 - x) / L;  // 0 at the head, 1 at the tail tip
        return bend * L * u * u;
    };
    auto width = [&](double x) {
        // Half the body's breadth. The sine peaks at u = 0.4, giving about 15 for L 100; from u =
        // 0.8 the clamp holds it at zero and the constant 1.5 keeps a slim tail root.
        const double u = (L / 2 - x) / L;
        return L * 0.16 * std::sin(M_PI * std::clamp(u * 1.25, 0.0, 1.0)) * (1.0 - 0.35 * u) +
               L * 0.015;
    };
    // Tail fin.
    const double tailX = -L / 2 + L * 0.1;
    const double ty = spineY(tailX);
    // The fin starts at -0.34 L, ahead of the body's end at -0.45 L, so the body painted later
    // hides its root.
    cairo_move_to(cr, tailX + L * 0.06, ty);
    cairo_curve_to(cr, tailX - L * 0.05, ty - L * 0.02, tailX - L * 0.2,
                   ty - L * 0.18 + bend * L * 0.4, tailX - L * 0.24,
                   ty - L * 0.16 + bend * L * 0.5);
    cairo_curve_to(cr, tailX - L * 0.14, ty + bend * L * 0.3, tailX - L * 0.14, ty + bend * L * 0.3,
                   tailX - L * 0.24, ty + L * 0.16 + bend * L * 0.5);
    cairo_curve_to(cr, tailX - L * 0.2, ty + L * 0.18 + bend * L * 0.4, tailX - L * 0.05,
                   ty + L * 0.02, tailX + L * 0.06, ty);
    setSource(cr, palette::vermilion, 0.55);
    cairo_fill(cr);
    // Pectoral fins.
    for (int side : {-1, 1}) {
        // Mirrored by `side`; the fin starts and ends inside the body's breadth, at 0.8 and 0.6 of
        // it, so its base is covered too.
        const double fx = L * 0.22;
        cairo_move_to(cr, fx, spineY(fx) + side * width(fx) * 0.8);
        cairo_curve_to(cr, fx - L * 0.04, spineY(fx) + side * L * 0.2, fx - L * 0.14,
                       spineY(fx) + side * L * 0.22, fx - L * 0.12,
                       spineY(fx) + side * width(fx) * 0.6);
        cairo_close_path(cr);
        setSource(cr, palette::vermilion, 0.45);
        cairo_fill(cr);
    }
    // Body outline along the spine.
    const int samples = 40;
    cairo_new_path(cr);
    for (int i = 0; i <= samples; ++i) {
        const double x = L / 2 - (L * 0.95) * i / samples;
        cairo_line_to(cr, x, spineY(x) - width(x));
    }
    for (int i = samples; i >= 0; --i) {
        const double x = L / 2 - (L * 0.95) * i / samples;
        cairo_line_to(cr, x, spineY(x) + width(x));
    }
    cairo_close_path(cr);
    // Kept for the clip, the flank shading and the final outline, since cairo_fill clears the
    // current path.
    cairo_path_t* body = cairo_copy_path(cr);
    // Pattern 1 is gold with vermilion patches, 2 paper with ink patches and a red crown, and
    // other values paper with vermilion patches.
    const Rgb bodyColour = pattern == 1 ? palette::gold : palette::paper;
    setSource(cr, bodyColour);
    cairo_fill(cr);
    // Colour patches, clipped to the body.
    cairo_save(cr);
    cairo_append_path(cr, body);
    cairo_clip(cr);
    const Rgb patch = pattern == 2 ? palette::ink : palette::vermilion;
    const double spots[][3] = {{0.3, -0.05, 0.13}, {0.05, 0.04, 0.12}, {-0.2, -0.03, 0.1}};
    for (const auto& s : spots) {
        const double x = L * s[0];
        cairo_arc(cr, x, spineY(x) + L * s[1], L * s[2], 0, 2 * M_PI);
        setSource(cr, patch, 0.9);
        cairo_fill(cr);
    }
    if (pattern == 2) {  // a red crown on the black-and-white koi
        cairo_arc(cr, L * 0.4, spineY(L * 0.4), L * 0.07, 0, 2 * M_PI);
        setSource(cr, palette::vermilion);
        cairo_fill(cr);
    }
    // Roundness: shade at the flanks, a sheen along the back, a hint of scales.
    cairo_append_path(cr, body);
    // The stroke is centred on the outline and the clip hides its outer half, so of a width of 8
    // at L 100 only 4 shows, inside the body.
    setSource(cr, {0.2, 0.1, 0.05}, 0.18);
    cairo_set_line_width(cr, L * 0.08);
    cairo_stroke(cr);
    for (int i = 0; i <= 24; ++i) {
        const double x = L * 0.42 - L * 0.7 * i / 24;
        cairo_line_to(cr, x, spineY(x));
    }
    setSource(cr, palette::white, 0.3);
    cairo_set_line_width(cr, L * 0.035);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_stroke(cr);
    setSource(cr, palette::white, 0.22);
    cairo_set_line_width(cr, std::max(0.8, L * 0.006));
    // Half circles in three rows that follow the bent spine; without the new sub-path, cairo would
    // join them with straight lines.
    for (int row = -1; row <= 1; ++row)
        for (int i = 0; i < 9; ++i) {
            const double x = L * 0.25 - L * 0.055 * i;
            const double y = spineY(x) + row * L * 0.05;
            cairo_new_sub_path(cr);
            cairo_arc(cr, x, y, L * 0.028, -M_PI / 2, M_PI / 2);
        }
    cairo_stroke(cr);
    // Ends the clip, so that the outline below shows its full width.
    cairo_restore(cr);
    cairo_append_path(cr, body);
    setSource(cr, palette::inkSoft, 0.5);
    cairo_set_line_width(cr, std::max(1.0, L * 0.012));
    cairo_stroke(cr);
    cairo_path_destroy(body);
    // Eyes.
    for (int side : {-1, 1}) {
        cairo_arc(cr, L * 0.41, spineY(L * 0.41) + side * width(L * 0.41) * 0.6, L * 0.018, 0,
                  2 * M_PI);
        setSource(cr, palette::ink);
        cairo_fill(cr);
    }
    cairo_restore(cr);
}

void drawRabbit(cairo_t* cr, double height, const RabbitPose& pose) {
    cairo_save(cr);
    // Crouching flattens and broadens, stretching does the opposite: crouch 1 gives 0.75 high and
    // 1.18 wide, stretch 1 gives 1.15 and 0.92.
    const double squash = 1.0 - 0.25 * pose.crouch + 0.15 * pose.stretch;
    const double widen = 1.0 + 0.18 * pose.crouch - 0.08 * pose.stretch;
    // The caller's origin is the ground between the feet. Lifting before scaling keeps the jump
    // height free of the squash, and scaling about the ground keeps the feet in place.
    cairo_translate(cr, 0, -pose.lift * height);
    cairo_scale(cr, widen, squash);
    const double u = height / 100.0;  // the rabbit is designed 100 units tall
    const Rgb fur = palette::white;
    const Rgb shade = palette::paperShade;
    const Rgb line = palette::inkSoft;
    // Adds an ellipse in rabbit units, y negative upwards, to the path. Restoring the scale before
    // any stroke keeps the outline's thickness from being stretched with the ellipse.
    auto ellipse = [&](double x, double y, double rx, double ry) {
        cairo_save(cr);
        cairo_translate(cr, x * u, y * u);
        cairo_scale(cr, rx * u, ry * u);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
    };
    auto paint = [&](Rgb colour) {
        setSource(cr, colour);
        cairo_fill_preserve(cr);
        setSource(cr, line, 0.8);
        cairo_set_line_width(cr, 1.6 * u / 1.0 * 0.6);
        cairo_stroke(cr);
    };
    // Ears, tilted back in flight and forward on landing.
    for (int side : {-1, 1}) {
        cairo_save(cr);
        // The ear turns about its base, 72 units up. With ears at 0 the two lean outwards by 0.18;
        // at 1 the angles are -0.53 and -0.17, so both tip towards -x.
        cairo_translate(cr, side * 9 * u, -72 * u);
        cairo_rotate(cr, side * 0.18 - 0.35 * pose.ears);
        ellipse(0, -16, 6.5, 17);
        paint(fur);
        ellipse(0, -15, 3.2, 12);
        setSource(cr, mix(palette::vermilion, palette::white, 0.6));
        cairo_fill(cr);
        cairo_restore(cr);
    }
    // Feet, body, arms, head.
    ellipse(-12, -4, 11, 5);
    paint(fur);
    ellipse(12, -4, 11, 5);
    paint(fur);
    ellipse(0, -26, 22, 24);
    paint(fur);
    ellipse(0, -22, 13, 15);
    setSource(cr, shade, 0.6);
    cairo_fill(cr);
    const double armLift = pose.happy ? 8 * pose.stretch : 0;
    ellipse(-19, -34 - armLift, 6, 9);
    paint(fur);
    ellipse(19, -34 - armLift, 6, 9);
    paint(fur);
    ellipse(0, -62, 21, 18);
    paint(fur);
    if (pose.happy) {  // the red bow of the score screen's rabbit
        for (int side : {-1, 1}) {
            cairo_move_to(cr, 0, -45 * u);
            cairo_line_to(cr, side * 10 * u, -50 * u);
            cairo_line_to(cr, side * 10 * u, -40 * u);
            cairo_close_path(cr);
        }
        setSource(cr, palette::vermilion);
        cairo_fill(cr);
        ellipse(0, -45, 3, 3);
        setSource(cr, palette::vermilionDark);
        cairo_fill(cr);
    }
    // Face: blushing cheeks, eyes, nose, mouth.
    ellipse(-12, -56, 4.5, 3);
    setSource(cr, mix(palette::vermilion, palette::white, 0.45), 0.7);
    cairo_fill(cr);
    ellipse(12, -56, 4.5, 3);
    setSource(cr, mix(palette::vermilion, palette::white, 0.45), 0.7);
    cairo_fill(cr);
    setSource(cr, palette::ink);
    cairo_set_line_width(cr, 2.2 * u * 0.6);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (int side : {-1, 1}) {
        if (pose.crying) {  // squeezed-shut eyes
            cairo_move_to(cr, side * 11 * u - 4 * u, -64 * u);
            cairo_line_to(cr, side * 11 * u, -62 * u);
            cairo_line_to(cr, side * 11 * u + 4 * u, -64 * u);
            cairo_stroke(cr);
        } else {
            ellipse(side * 8, -65, 2.6, 3.4);
            cairo_fill(cr);
        }
    }
    ellipse(0, -58, 2.4, 1.8);
    setSource(cr, palette::vermilion);
    cairo_fill(cr);
    setSource(cr, palette::ink);
    if (pose.crying) {
        // Angles grow clockwise on screen: 1.1 π to 1.9 π passes over the top and gives a frown,
        // while 0.1 π to 0.9 π passes below and gives two small smiles side by side.
        cairo_arc(cr, 0, -50 * u, 4 * u, M_PI * 1.1, M_PI * 1.9);
    } else {
        cairo_arc(cr, -3 * u, -56 * u, 3 * u, 0.1 * M_PI, 0.9 * M_PI);
        cairo_new_sub_path(cr);
        cairo_arc(cr, 3 * u, -56 * u, 3 * u, 0.1 * M_PI, 0.9 * M_PI);
    }
    cairo_stroke(cr);
    if (pose.crying) {  // tears running down from both eyes
        for (int side : {-1, 1}) {
            const double x = side * 13 * u;
            // Length of the tear track below the eye: 6 units at tears 0 and 28 at tears 1, which
            // ends it at -33 with the drop 2 units lower.
            const double run = 6 + 22 * pose.tears;
            cairo_move_to(cr, x, -61 * u);
            cairo_curve_to(cr, x + side * 3 * u, -55 * u, x + side * 2 * u, (-61 + run) * u - 4 * u,
                           x + side * 1 * u, (-61 + run) * u);
            setSource(cr, {0.45, 0.7, 0.95}, 0.85);
            cairo_set_line_width(cr, 3.2 * u * 0.6);
            cairo_stroke(cr);
            ellipse(side * 13 + side * 1, -61 + run + 2, 2.4, 3.2);
            setSource(cr, {0.45, 0.7, 0.95}, 0.9);
            cairo_fill(cr);
        }
    }
    cairo_restore(cr);
}

void drawMusicNote(cairo_t* cr, double cx, double cy, double r, Rgb colour) {
    setSource(cr, colour);
    cairo_save(cr);
    cairo_translate(cr, cx, cy);
    // Designed for a radius of 30, so r = 60 doubles the coordinates.
    const double s = r / 30.0;
    for (double x : {-9.0, 11.0}) {
        cairo_save(cr);
        cairo_translate(cr, x * s, 12 * s);
        cairo_rotate(cr, -0.4);
        cairo_scale(cr, 7 * s, 5 * s);
        cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
        cairo_restore(cr);
        cairo_fill(cr);
    }
    cairo_set_line_width(cr, 3.2 * s);
    // Both stems and the beam's upper edge are one open line; the stems stand 5.5 units right of
    // the head centres, within the heads' 7-unit half width.
    cairo_move_to(cr, -3.5 * s, 11 * s);
    cairo_line_to(cr, -3.5 * s, -15 * s);
    cairo_line_to(cr, 16.5 * s, -20 * s);
    cairo_line_to(cr, 16.5 * s, 10 * s);
    cairo_stroke(cr);
    cairo_move_to(cr, -3.5 * s, -15 * s);
    cairo_line_to(cr, 16.5 * s, -20 * s);
    cairo_line_to(cr, 16.5 * s, -13 * s);
    cairo_line_to(cr, -3.5 * s, -8 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_restore(cr);
}

void drawSpeaker(cairo_t* cr, double cx, double cy, double r, Rgb colour) {
    setSource(cr, colour);
    const double s = r / 30.0;
    cairo_move_to(cr, cx - 16 * s, cy - 6 * s);
    cairo_line_to(cr, cx - 8 * s, cy - 6 * s);
    cairo_line_to(cr, cx + 2 * s, cy - 15 * s);
    cairo_line_to(cr, cx + 2 * s, cy + 15 * s);
    cairo_line_to(cr, cx - 8 * s, cy + 6 * s);
    cairo_line_to(cr, cx - 16 * s, cy + 6 * s);
    cairo_close_path(cr);
    cairo_fill(cr);
    cairo_set_line_width(cr, 3 * s);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    for (double wave : {8.0, 15.0}) {
        cairo_new_sub_path(cr);
        // Arcs of about 52 degrees to either side of +x, so the waves open to the right from the
        // cone's mouth.
        cairo_arc(cr, cx + 2 * s, cy, wave * s, -0.9, 0.9);
        cairo_stroke(cr);
    }
}

// Has to be called after the symbol it crosses out, which would otherwise cover it.
void drawOffSlash(cairo_t* cr, double cx, double cy, double r) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.16);
    setSource(cr, palette::vermilion);
    cairo_move_to(cr, cx - r * 0.62, cy - r * 0.62);
    cairo_line_to(cr, cx + r * 0.62, cy + r * 0.62);
    cairo_stroke(cr);
}

void drawCross(cairo_t* cr, double cx, double cy, double r, Rgb colour) {
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.24);
    setSource(cr, colour);
    const double d = r * 0.42;
    cairo_move_to(cr, cx - d, cy - d);
    cairo_line_to(cr, cx + d, cy + d);
    cairo_move_to(cr, cx + d, cy - d);
    cairo_line_to(cr, cx - d, cy + d);
    cairo_stroke(cr);
}

void drawPauseBars(cairo_t* cr, double cx, double cy, double r, Rgb colour) {
    setSource(cr, colour);
    for (int side : {-1, 1}) {
        // The bars are centred at 0.22 r to either side and are 0.22 r wide, so the gap equals a
        // bar: for r = 50, 11 between bars of 11.
        roundedRectangle(cr, cx + side * r * 0.22 - r * 0.11, cy - r * 0.4, r * 0.22, r * 0.8,
                         r * 0.06);
        cairo_fill(cr);
    }
}

void drawClock(cairo_t* cr, double cx, double cy, double r) {
    for (int side : {-1, 1}) {  // bells
        // The bells reach 1.1 r above the centre, so the caller needs room beyond r there; the
        // body covers their lower parts.
        cairo_arc(cr, cx + side * r * 0.62, cy - r * 0.78, r * 0.32, 0, 2 * M_PI);
        setSource(cr, palette::goldDark);
        cairo_fill(cr);
    }
    cairo_arc(cr, cx, cy, r * 0.92, 0, 2 * M_PI);
    setSource(cr, palette::vermilion);
    cairo_fill(cr);
    cairo_arc(cr, cx, cy, r * 0.74, 0, 2 * M_PI);
    setSource(cr, palette::paper);
    cairo_fill(cr);
    setSource(cr, palette::ink);
    for (int i = 0; i < 12; ++i) {
        const double a = i * M_PI / 6;
        // Every third mark starts further in and is twice as long: 0.16 r against 0.08 r.
        const double inner = i % 3 == 0 ? 0.52 : 0.6;
        cairo_move_to(cr, cx + r * inner * std::cos(a), cy + r * inner * std::sin(a));
        cairo_line_to(cr, cx + r * 0.68 * std::cos(a), cy + r * 0.68 * std::sin(a));
    }
    cairo_set_line_width(cr, std::max(1.0, r * 0.05));
    cairo_stroke(cr);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_width(cr, r * 0.09);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx, cy - r * 0.5);
    cairo_move_to(cr, cx, cy);
    cairo_line_to(cr, cx + r * 0.35, cy + r * 0.1);
    cairo_stroke(cr);
}

// The character is centred by its ink, not its advance. It must not be null, as it becomes a
// std::string. At size 100 the frame measures 84 and the character 62.
void drawSeal(cairo_t* cr, double cx, double cy, double size, const char* character) {
    roundedRectangle(cr, cx - size / 2, cy - size / 2, size, size, size * 0.14);
    setSource(cr, palette::vermilion);
    cairo_fill(cr);
    roundedRectangle(cr, cx - size * 0.42, cy - size * 0.42, size * 0.84, size * 0.84, size * 0.1);
    setSource(cr, palette::paper, 0.9);
    cairo_set_line_width(cr, std::max(1.0, size * 0.05));
    cairo_stroke(cr);
    setSource(cr, palette::paper);
    drawTextCentred(cr, Font::Kai, size * 0.62, character, cx, cy);
}

}  // namespace assetgen::interface
