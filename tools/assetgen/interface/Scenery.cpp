/*
 * Paints the large backdrops and the plaque with cairo, building each up from opaque ground to
 * translucent detail, so the order of calls matters. The public painters share the file's helpers
 * for shading, ridges and plants. Scattered details draw from generators with constant seeds, so
 * the same arguments place them identically on each run. The landscape repeats horizontally, with
 * hills and clouds both placed by `from` and `period`. The painters leave their last colour and
 * line width set in `cr`.
 */
#include "interface/Scenery.h"

#include <cmath>
#include <initializer_list>
#include <random>

#include "common/Palette.h"
#include "common/Shapes.h"

namespace assetgen::interface {
namespace {

// The generator yields 32-bit values, so dividing by 2^32 gives a number from 0 up to but not
// including 1; 2147483648 gives 0.5.
double unit(std::mt19937& random) { return random() / 4294967296.0; }

// Tints everything inside the current clip brown towards the edges. On 1136 × 640 the clear middle
// has radius 224 and full strength lies at about 782, beyond the corners at 652, so a corner gets
// roughly 77% of `strength`.
void vignette(cairo_t* cr, double w, double h, double strength) {
    cairo_pattern_t* shade = cairo_pattern_create_radial(w / 2, h / 2, std::min(w, h) * 0.35, w / 2,
                                                         h / 2, std::hypot(w, h) * 0.6);
    cairo_pattern_add_color_stop_rgba(shade, 0, 0.45, 0.33, 0.2, 0);
    cairo_pattern_add_color_stop_rgba(shade, 1, 0.45, 0.33, 0.2, strength);
    cairo_set_source(cr, shade);
    cairo_paint(cr);
    cairo_pattern_destroy(shade);
}

// A ridge line that repeats every `period`: a few sines whose wavelengths divide it.
double ridge(double x, double period, int layer) {
    const double t = 2 * M_PI * x / period;
    const double a = 0.5 + layer * 0.37;
    // The factors 2, 3, 7 and 13 must stay whole numbers, or the line would jump where the period
    // ends. The weights add up to 0.95, which bounds the result on both sides.
    return std::sin(2 * t + a) * 0.45 + std::sin(3 * t + 2 * a) * 0.3 +
           std::sin(7 * t + 3 * a) * 0.14 + std::sin(13 * t + a) * 0.06;
}

void lotusLeaf(cairo_t* cr, double x, double y, double r, double angle) {
    cairo_save(cr);
    cairo_translate(cr, x, y);
    cairo_rotate(cr, angle);
    cairo_scale(cr, 1.0, 0.62);
    cairo_move_to(cr, 0, 0);
    // The arc leaves out 0.3 radians, and the lines to the centre turn that gap into the leaf's
    // notch. The path survives cairo_restore, so the outline is squashed while the later stroke
    // keeps an even width.
    cairo_arc(cr, 0, 0, r, 0.25, 2 * M_PI - 0.05);
    cairo_close_path(cr);
    cairo_restore(cr);
    cairo_pattern_t* fill = cairo_pattern_create_radial(x, y, 0, x, y, r);
    const Rgb a = mix(palette::jade, palette::white, 0.15), b = palette::jadeDark;
    cairo_pattern_add_color_stop_rgba(fill, 0, a.r, a.g, a.b, 0.9);
    cairo_pattern_add_color_stop_rgba(fill, 1, b.r, b.g, b.b, 0.85);
    cairo_set_source(cr, fill);
    // Preserving the path lets the stroke below reuse it as the rim.
    cairo_fill_preserve(cr);
    cairo_pattern_destroy(fill);
    setSource(cr, palette::jadeDark, 0.6);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
    setSource(cr, palette::jadeDark, 0.35);  // veins
    cairo_set_line_width(cr, 1.2);
    for (int i = 0; i < 9; ++i) {
        const double a2 = angle + 0.25 + i * (2 * M_PI - 0.3) / 9;
        cairo_move_to(cr, x, y);
        cairo_line_to(cr, x + r * 0.9 * std::cos(a2), y + r * 0.9 * 0.62 * std::sin(a2));
    }
    cairo_stroke(cr);
}

void lotusFlower(cairo_t* cr, double x, double y, double r) {
    const Rgb pink = mix(palette::vermilion, palette::white, 0.55);
    for (int layer = 0; layer < 2; ++layer) {
        const int petals = layer == 0 ? 7 : 5;
        const double length = r * (layer == 0 ? 1.0 : 0.75);
        for (int i = 0; i < petals; ++i) {
            // Petals fan out evenly around straight up, which is -π/2 because y grows downwards.
            // With seven petals i - 3 runs from -3 to 3, so the outermost lean 1.26 radians; the
            // five shorter front ones reach 0.9.
            const double a = -M_PI / 2 + (i - (petals - 1) / 2.0) * (layer == 0 ? 0.42 : 0.45);
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_rotate(cr, a + M_PI / 2);
            cairo_move_to(cr, 0, 0);
            cairo_curve_to(cr, -length * 0.38, -length * 0.4, -length * 0.2, -length * 0.9, 0,
                           -length);
            cairo_curve_to(cr, length * 0.2, -length * 0.9, length * 0.38, -length * 0.4, 0, 0);
            cairo_restore(cr);
            // Made after the restore, so the gradient stays vertical for each petal: colour
            // depends on height, and the low tips of the outer petals stay paler than the middle
            // one.
            cairo_pattern_t* fill = cairo_pattern_create_linear(x, y, x, y - length);
            const Rgb tip = mix(palette::vermilion, palette::white, 0.25);
            cairo_pattern_add_color_stop_rgb(fill, 0, 1, 0.97, 0.94);
            cairo_pattern_add_color_stop_rgb(fill, 1, tip.r, tip.g, tip.b);
            cairo_set_source(cr, fill);
            cairo_fill_preserve(cr);
            cairo_pattern_destroy(fill);
            setSource(cr, pink, 0.9);
            cairo_set_line_width(cr, 1.2);
            cairo_stroke(cr);
        }
    }
    cairo_arc(cr, x, y - r * 0.2, r * 0.16, 0, 2 * M_PI);
    setSource(cr, palette::gold);
    cairo_fill(cr);
}

}  // namespace

void paintPaper(cairo_t* cr, double w, double h, unsigned seed) {
    setSource(cr, palette::paper);
    cairo_paint(cr);
    paperGrain(cr, w, h, 0.35, seed);
    vignette(cr, w, h, 0.18);
}

void paintInkLandscape(cairo_t* cr, double w, double h, double from, double period) {
    cairo_pattern_t* sky = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(sky, 0, 0.93, 0.95, 0.94);
    cairo_pattern_add_color_stop_rgb(sky, 1, palette::paper.r, palette::paper.g, palette::paper.b);
    cairo_set_source(cr, sky);
    cairo_paint(cr);
    cairo_pattern_destroy(sky);
    // Hills: far ones pale and high, near ones darker and low.
    for (int layer = 0; layer < 3; ++layer) {
        const double base = h * (0.55 + 0.14 * layer);
        const double amplitude = h * (0.16 - 0.03 * layer);
        cairo_move_to(cr, 0, h);
        // The ridge term adds to 0.6, so crests rise at most 1.55 amplitudes above the base, just
        // under the 1.6 where the wash begins. Sampling at from + x makes pictures with adjoining
        // offsets continue the same hills.
        for (int x = 0; x <= static_cast<int>(w); x += 4)
            cairo_line_to(cr, x, base - amplitude * (0.6 + ridge(from + x, period, layer)));
        cairo_line_to(cr, w, h);
        cairo_close_path(cr);
        cairo_pattern_t* wash = cairo_pattern_create_linear(0, base - amplitude * 1.6, 0, h);
        const double alpha = 0.16 + 0.12 * layer;
        cairo_pattern_add_color_stop_rgba(wash, 0, 0.2, 0.24, 0.23, alpha);
        cairo_pattern_add_color_stop_rgba(wash, 1, 0.2, 0.24, 0.23, alpha * 0.25);
        cairo_set_source(cr, wash);
        cairo_fill(cr);
        cairo_pattern_destroy(wash);
    }
    // Clouds at fixed places of the repeating landscape, drawn in every copy that shows.
    std::mt19937 random(42);
    for (int i = 0; i < 7; ++i) {
        // Three numbers are drawn per cloud before any visibility test, so the view offset never
        // changes which clouds come out.
        const double cx = unit(random) * period, cy = h * (0.1 + 0.3 * unit(random));
        const double size = h * (0.05 + 0.05 * unit(random));
        // cx lies within the first period, so the copies cover landscape positions from -period up
        // to 2 * period; a view outside that range would lack clouds.
        for (double copy : {-period, 0.0, period}) {
            const double x = cx + copy - from;
            // Puffs reach 2.35 sizes from the middle, so a margin of 4 drops no visible cloud.
            if (x < -size * 4 || x > w + size * 4) continue;
            for (int puff = 0; puff < 4; ++puff) {
                cairo_arc(cr, x + (puff - 1.5) * size * 0.9, cy - (puff % 2) * size * 0.35, size, 0,
                          2 * M_PI);
                setSource(cr, palette::white, 0.55);
                cairo_fill(cr);
            }
        }
    }
}

void paintLotusPond(cairo_t* cr, double w, double h) {
    cairo_pattern_t* water = cairo_pattern_create_linear(0, 0, 0, h);
    cairo_pattern_add_color_stop_rgb(water, 0, 0.86, 0.93, 0.9);
    cairo_pattern_add_color_stop_rgb(water, 1, 0.74, 0.86, 0.83);
    cairo_set_source(cr, water);
    cairo_paint(cr);
    cairo_pattern_destroy(water);
    paperGrain(cr, w, h, 0.25, 5);
    std::mt19937 random(9);
    setSource(cr, palette::white, 0.35);
    cairo_set_line_width(cr, 2);
    for (int i = 0; i < 14; ++i) {  // ripples
        const double x = unit(random) * w, y = unit(random) * h, r = 20 + unit(random) * 50;
        for (int ring = 0; ring < 3; ++ring) {
            cairo_save(cr);
            cairo_translate(cr, x, y);
            cairo_scale(cr, 1.0, 0.4);
            // Starts a fresh path so that no line runs from an earlier point to the ring.
            // Restoring before the stroke keeps the line width even on the flattened ellipse.
            cairo_new_sub_path(cr);
            cairo_arc(cr, 0, 0, r * (1 + 0.45 * ring), 0, 2 * M_PI);
            cairo_restore(cr);
            cairo_stroke(cr);
        }
    }
    // Radii are given for a short side of 640 and scaled by s, while positions are fractions of
    // the picture: 1136 × 640 gives 1, and a short side of 1536 gives 2.4.
    const double s = std::min(w, h) / 640.0;
    const double leaves[][4] = {{0.04, 0.1, 95, 0.3},  {0.16, 0.05, 60, 1.2}, {0.05, 0.32, 55, 2.0},
                                {0.95, 0.9, 100, 2.6}, {0.83, 0.96, 65, 0.7}, {0.96, 0.66, 58, 4.0},
                                {0.93, 0.08, 70, 5.1}, {0.06, 0.9, 72, 3.3}};
    for (const auto& leaf : leaves) lotusLeaf(cr, leaf[0] * w, leaf[1] * h, leaf[2] * s, leaf[3]);
    lotusFlower(cr, 0.13 * w, 0.2 * h, 48 * s);
    lotusFlower(cr, 0.88 * w, 0.8 * h, 52 * s);
    vignette(cr, w, h, 0.2);
}

void paintPage(cairo_t* cr, double w, double h, const PageMargins& margins) {
    // Around the sheet the picture stays transparent: the slowly scrolling
    // landscape behind it shows through there.
    const double x = margins.side, y = margins.top;
    const double pw = w - 2 * margins.side, ph = h - margins.top - margins.bottom;
    roundedRectangle(cr, x + 6, y + 8, pw, ph, 10);  // sheet shadow
    setSource(cr, {0, 0, 0}, 0.22);
    cairo_fill(cr);
    roundedRectangle(cr, x, y, pw, ph, 10);
    cairo_save(cr);
    // The clip keeps the grain and vignette, which are given the whole picture, off the
    // transparent surround. The path is preserved for the fill that follows, and the restore lifts
    // the clip again.
    cairo_clip_preserve(cr);
    setSource(cr, palette::paper);
    cairo_fill(cr);
    paperGrain(cr, w, h, 0.4, 17);
    vignette(cr, w, h, 0.15);
    cairo_restore(cr);
    // The border sits 10 inside the sheet, or less when the top margin is smaller: a top margin of
    // 4 gives 4.
    const double inset = std::min(10.0, margins.top);
    roundedRectangle(cr, x + inset, y + inset, pw - 2 * inset, ph - 2 * inset, 6);
    setSource(cr, palette::vermilion, 0.55);
    cairo_set_line_width(cr, 3);
    cairo_stroke(cr);
}

// `bottom` is the lower edge, so bottom = 100 and height = 30 cover y from 70 to 100.
void paintClockPlaque(cairo_t* cr, double x, double bottom, double width, double height) {
    roundedRectangle(cr, x, bottom - height, width, height, 8);
    setSource(cr, palette::lacquer);
    cairo_fill_preserve(cr);
    setSource(cr, palette::goldDark, 0.9);
    cairo_set_line_width(cr, 1.5);
    cairo_stroke(cr);
}

}  // namespace assetgen::interface
