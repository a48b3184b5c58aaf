#pragma once
// Backgrounds: rice paper, ink-wash hills and clouds, the lotus pond of the
// menus and the writing desk. Every scene is drawn for any size, so the
// 1136 × 640 and the 1024 × 768 designs are both composed, not stretched.
#include <cairo.h>

namespace assetgen::interface {

// Cream rice paper with a soft vignette and grain over w × h.
void paintPaper(cairo_t* cr, double w, double h, unsigned seed);

// Ink-wash hills and clouds of a landscape that repeats every `period` texels
// along x; the picture shows x from `from` to `from + w`. Two tiles drawn with
// `from` = 0 and `from` = w (period 2w) therefore continue one another both ways.
void paintInkLandscape(cairo_t* cr, double w, double h, double from, double period);

// The pond of the menus: pale water with ripples, lotus leaves and flowers
// gathered at the corners, leaving the middle calm for what is shown on it.
void paintLotusPond(cairo_t* cr, double w, double h);

// The paper's distance from the picture's edges, in texels.
struct PageMargins {
    double side, top, bottom;
};

// The writing page: a paper sheet with a soft shadow; transparent around it.
void paintPage(cairo_t* cr, double w, double h, const PageMargins& margins);

// Where the clock's digits are written, a small dark plaque with its top-left
// corner `x` from the left and its bottom `bottom` from the top: the clock's
// grey reads on it as on a watch face.
void paintClockPlaque(cairo_t* cr, double x, double bottom, double width, double height);

}  // namespace assetgen::interface
