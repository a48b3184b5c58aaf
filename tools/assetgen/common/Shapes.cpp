#include "common/Shapes.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "common/Palette.h"

namespace assetgen {

void roundedRectangle(cairo_t* cr, double x, double y, double width, double height, double radius) {
    radius = std::min({radius, width / 2, height / 2});
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + width - radius, y + radius, radius, -M_PI / 2, 0);
    cairo_arc(cr, x + width - radius, y + height - radius, radius, 0, M_PI / 2);
    cairo_arc(cr, x + radius, y + height - radius, radius, M_PI / 2, M_PI);
    cairo_arc(cr, x + radius, y + radius, radius, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

void innerShadow(cairo_t* cr, double top, double depth) {
    cairo_save(cr);
    cairo_clip(cr);
    cairo_pattern_t* shade = cairo_pattern_create_linear(0, top, 0, top + depth);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0, 0, 0, 0.35);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0, 0, 0, 0);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
    cairo_restore(cr);
}

void paperGrain(cairo_t* cr, double width, double height, double amount, unsigned seed) {
    // The specks of one strip kPaperRepeat wide, repeated across: each row
    // of the picture then repeats itself, which the PNG compressor finds.
    // Specks strewn over the whole width are noise it cannot shorten, and
    // made up most of the backgrounds' bytes.
    constexpr double kPaperRepeat = 128;
    // mt19937 is specified exactly by the standard; the distributions are
    // not, so positions come from raw draws.
    std::mt19937 random(seed);
    const auto unit = [&random] { return random() / 4294967296.0; };
    const int copies = static_cast<int>(std::ceil(width / kPaperRepeat));
    const int specks = static_cast<int>(kPaperRepeat * height / 40);
    for (int i = 0; i < specks; ++i) {
        const double x = unit() * kPaperRepeat, y = unit() * height;
        const double size = 0.6 + unit() * 1.4;
        setSource(cr, unit() < 0.5 ? palette::paperShade : palette::white, amount * unit());
        for (int copy = 0; copy < copies; ++copy)
            cairo_rectangle(cr, x + copy * kPaperRepeat, y, size, size);
        cairo_fill(cr);
    }
}

}  // namespace assetgen
