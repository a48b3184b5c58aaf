/*
 * Draws two ink figures from plain cairo paths: a brush built from its handle to its bristles, and
 * a curved stroke whose width changes along its length. The brush is laid out along one axis and
 * turned as a whole, while the swash is computed point by point in the caller's coordinates.
 */
#include "interface/Brush.h"

#include <cmath>
#include <initializer_list>

#include "common/Palette.h"
#include "common/Shapes.h"

namespace assetgen::interface {

void drawBrush(cairo_t* cr, double tipX, double tipY, double length, double angle) {
    cairo_save(cr);
    cairo_translate(cr, tipX, tipY);
    cairo_rotate(cr, angle + M_PI);  // draw along +x from the tip backwards
    // At length 100 the bristles take 0 to 22, the ferrule 21 to 29 and the handle 28 to 100; the
    // overlaps leave no gap at the joints.
    const double bristles = length * 0.22;
    const double thick = length * 0.055;
    // Bamboo handle with nodes.
    roundedRectangle(cr, bristles + length * 0.06, -thick * 0.45, length * 0.72, thick * 0.9,
                     thick * 0.4);
    cairo_pattern_t* bamboo = cairo_pattern_create_linear(0, -thick / 2, 0, thick / 2);
    cairo_pattern_add_color_stop_rgb(bamboo, 0, 0.86, 0.72, 0.45);
    cairo_pattern_add_color_stop_rgb(bamboo, 0.5, 0.78, 0.6, 0.33);
    cairo_pattern_add_color_stop_rgb(bamboo, 1, 0.55, 0.4, 0.2);
    cairo_set_source(cr, bamboo);
    cairo_fill(cr);
    cairo_pattern_destroy(bamboo);
    setSource(cr, {0.45, 0.3, 0.15}, 0.8);
    cairo_set_line_width(cr, thick * 0.12);
    for (double node : {0.42, 0.62, 0.8}) {
        cairo_move_to(cr, length * node, -thick * 0.45);
        cairo_line_to(cr, length * node, thick * 0.45);
    }
    cairo_stroke(cr);
    // A red tassel cord at the end.
    cairo_arc(cr, length * 0.8 + thick * 0.3, 0, thick * 0.22, 0, 2 * M_PI);
    setSource(cr, palette::vermilion);
    cairo_set_line_width(cr, thick * 0.1);
    cairo_stroke(cr);
    // Ferrule.
    roundedRectangle(cr, bristles - length * 0.01, -thick * 0.55, length * 0.08, thick * 1.1,
                     thick * 0.2);
    setSource(cr, palette::ink);
    cairo_fill(cr);
    // Bristles: full at the ferrule, drawn to a fine point at the tip.
    cairo_move_to(cr, 0, 0);
    cairo_curve_to(cr, bristles * 0.3, -thick * 0.25, bristles * 0.6, -thick * 0.75, bristles,
                   -thick * 0.55);
    cairo_line_to(cr, bristles, thick * 0.55);
    cairo_curve_to(cr, bristles * 0.6, thick * 0.75, bristles * 0.3, thick * 0.25, 0, 0);
    cairo_pattern_t* hair = cairo_pattern_create_linear(0, 0, bristles, 0);
    cairo_pattern_add_color_stop_rgb(hair, 0, 0.05, 0.05, 0.05);
    cairo_pattern_add_color_stop_rgb(hair, 0.6, 0.15, 0.13, 0.12);
    cairo_pattern_add_color_stop_rgb(hair, 1, 0.85, 0.8, 0.7);
    cairo_set_source(cr, hair);
    cairo_fill(cr);
    cairo_pattern_destroy(hair);
    cairo_restore(cr);
}

void drawInkSwash(cairo_t* cr, double x0, double y0, double x1, double y1, double bow, double width,
                  double alpha) {
    const double dx = x1 - x0, dy = y1 - y0;
    const double length = std::hypot(dx, dy);
    // No direction can be taken from two equal points, and the division below would be by zero.
    if (length <= 0) return;
    const double nx = -dy / length, ny = dx / length;
    const int samples = 48;
    // The outline point at sample i, on side 1 or -1 of the bowed centre line. The offset is 0 at
    // both ends and equals `bow` halfway, where 4 * 0.5 * 0.5 is 1. The clamp to 1 matters: past
    // it the sine turns negative, and its 0.6th power would be NaN.
    auto point = [&](int i, double side) {
        const double t = static_cast<double>(i) / samples;
        const double offset = bow * 4 * t * (1 - t);
        // Pressed down at the start, lifted off towards the end.
        const double half = width / 2 *
                            std::pow(std::sin(M_PI * std::min(1.0, t * 1.1 + 0.08)), 0.6) *
                            (1.0 - 0.6 * t);
        return std::pair{x0 + dx * t + nx * (offset + side * half),
                         y0 + dy * t + ny * (offset + side * half)};
    };
    // Drops any path the caller had begun, which would otherwise be filled as well.
    cairo_new_path(cr);
    for (int i = 0; i <= samples; ++i) {
        auto [x, y] = point(i, 1);
        cairo_line_to(cr, x, y);
    }
    // Back along the other side, so that the two edges join into one closed outline.
    for (int i = samples; i >= 0; --i) {
        auto [x, y] = point(i, -1);
        cairo_line_to(cr, x, y);
    }
    cairo_close_path(cr);
    setSource(cr, palette::ink, alpha);
    cairo_fill(cr);
}

}  // namespace assetgen::interface
