#pragma once
// The writing brush of the splash picture and the about slides, and a dry
// ink swash: the game's emblem drawn wherever it needs to be.
#include <cairo.h>

namespace assetgen::interface {

// A brush lying at `angle` (radians, 0 = tip pointing +x) with its tip at
// (tipX, tipY), `length` long including the bristles.
void drawBrush(cairo_t* cr, double tipX, double tipY, double length, double angle);

// A tapering ink stroke from (x0, y0) to (x1, y1), bowing by `bow` texels,
// `width` at its thickest.
void drawInkSwash(cairo_t* cr, double x0, double y0, double x1, double y1, double bow, double width,
                  double alpha);

}  // namespace assetgen::interface
