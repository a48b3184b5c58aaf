#pragma once
// Stroke data of one character from the hanzi-writer-data package: outlines,
// centre lines (medians) and radical strokes, all in writing order, in data
// units: a 1024-unit box, y up, the top of the box at y = 900.
#include <cairo.h>

#include <string>
#include <vector>

#include "Generator.h"
#include "common/SvgPath.h"

namespace assetgen {

using Polyline = std::vector<DataPoint>;

struct StrokeData {
    std::string character;          // UTF-8
    std::vector<SvgPath> strokes;   // filled outline of each stroke
    std::vector<Polyline> medians;  // centre line of each stroke, from its start
    std::vector<int> radStrokes;    // indexes of the strokes forming the radical
};

// Loads nodeModules()/hanzi-writer-data/<character>.json; throws
// std::runtime_error naming the file on a missing or malformed file.
StrokeData loadStrokeData(const Context& context, const std::string& character);

double polylineLength(const Polyline& line);

// Data units to picture texels: picture = (originX + scale·x, originY − scale·y).
struct DataMapping {
    double scale = 1;
    double originX = 0;
    double originY = 0;

    DataPoint toPicture(DataPoint p) const {
        return {originX + scale * p.x, originY - scale * p.y};
    }
    // Makes cairo's user coordinates data units.
    void apply(cairo_t* cr) const;
};

// Fills strokes [first, last) with the current source.
void fillStrokes(cairo_t* cr, const StrokeData& data, const DataMapping& mapping, int first,
                 int last);

// Bounding box of all outlines, in data units: {minX, minY, maxX, maxY}.
struct DataBox {
    double minX, minY, maxX, maxY;
    double centreX() const { return (minX + maxX) / 2; }
    double centreY() const { return (minY + maxY) / 2; }
};
DataBox outlineBox(const StrokeData& data);

}  // namespace assetgen
