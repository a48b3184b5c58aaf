#pragma once
// One character drawn in one calligraphy style: the stroke data is laid into
// a picture (centred, stretched and slanted as the style wants) and drawn
// with the style's brush, a variable-width stamp along each centre line,
// optionally over the grown or thinned stroke outline. Any run of strokes
// can be drawn alone and lands exactly where it lies in the whole character,
// so pictures of the parts laid over one another rebuild it.
#include <cairo.h>

#include <vector>

#include "common/StrokeData.h"
#include "styles/StyleContent.h"

namespace assetgen {

class StyledGlyph {
public:
    // `fill` is the share of the picture's shorter side that the data's
    // 1024-unit box takes; a character stretched beyond the picture shrinks
    // to fit inside a margin.
    StyledGlyph(const StrokeData& data, const BrushStyle& brush, int width, int height,
                double fill);

    int strokeCount() const { return static_cast<int>(centreLines_.size()); }

    // The centre line of each stroke as the brush follows it, in texels
    // (origin top-left, y down): the ink is widest along these lines.
    const std::vector<Polyline>& centreLines() const { return centreLines_; }

    // Draws strokes [first, last) in the current source of `cr`, whose
    // matrix must be the identity. In a joined style each stroke carries the
    // flowing line that leads into it from the stroke before.
    void draw(cairo_t* cr, int first, int last) const;

private:
    void drawOutline(cairo_t* cr, int stroke) const;
    void stampLine(cairo_t* cr, const Polyline& line, const std::vector<double>& profile,
                   double width) const;
    void stampKnots(cairo_t* cr, int stroke) const;

    const StrokeData& data_;
    BrushStyle brush_;
    cairo_matrix_t dataToPicture_;
    double scale_ = 1;                   // texels per data unit, before stretching
    std::vector<Polyline> corners_;      // transformed median points, unsmoothed
    std::vector<Polyline> centreLines_;  // smoothed and resampled
    std::vector<Polyline> leadIns_;      // joined styles: line from stroke i-1 into i
};

}  // namespace assetgen
