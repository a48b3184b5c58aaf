#pragma once
// Stroke order marks: a small numbered dot beside the start of each stroke,
// placed clear of every stroke's ink so that it neither hides the model nor
// lies where a child's brush goes.
#include <cairo.h>

#include <vector>

#include "common/StrokeData.h"

namespace assetgen {

struct StrokeStartMark {
    int number = 0;    // stroke order, from 1
    DataPoint centre;  // of the dot, in picture texels
    DataPoint start;   // where the stroke's centre line begins, in picture texels
};

struct StrokeStartLayout {
    int width = 0, height = 0;  // the picture the marks must stay inside
    double radius = 11;         // of a dot, texels
    double clearance = 5;       // between a dot and any ink, another dot or the edge
};

// One mark per stroke, in writing order. Each dot sits as near its stroke's
// start as the clearance allows, preferably behind it (against the writing
// direction); it is kept off all outlines, off the dots before it and inside
// the picture. Throws std::runtime_error when a stroke has no free place
// within reach.
std::vector<StrokeStartMark> placeStrokeStartMarks(const StrokeData& data,
                                                   const DataMapping& mapping,
                                                   const StrokeStartLayout& layout);

// Fills a dot of `radius` at `centre` with the current source and cuts the
// number out of it, so the number reads in whatever lies beneath.
void drawNumberedDot(cairo_t* cr, DataPoint centre, double radius, int number);

}  // namespace assetgen
