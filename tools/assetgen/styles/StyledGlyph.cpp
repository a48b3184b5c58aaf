#include "styles/StyledGlyph.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace assetgen {
namespace {

constexpr double kMargin = 0.04;  // of the picture side kept free around a fitted character
constexpr double kStep = 1.0;     // texels between resampled centre-line points
constexpr double kTurnKnot = 40.0 * std::numbers::pi / 180.0;  // turns sharper than this get a knot
constexpr double kSquareEnd = 0.34;    // sine of the steepest angle off level or upright
constexpr double kLongestLink = 0.45;  // of the picture's shorter side
// The thin flowing line between strokes of a joined style: relative widths.
const std::vector<double> kLeadInProfile{0.4, 0.26, 0.2, 0.26, 0.4};

DataPoint transform(const cairo_matrix_t& m, DataPoint p) {
    cairo_matrix_transform_point(&m, &p.x, &p.y);
    return p;
}

double distance(DataPoint a, DataPoint b) { return std::hypot(b.x - a.x, b.y - a.y); }

// Chaikin corner cutting: each pass rounds every inner corner and keeps the ends.
Polyline smooth(Polyline line, int passes) {
    for (int pass = 0; pass < passes && line.size() > 2; ++pass) {
        Polyline next{line.front()};
        for (std::size_t i = 0; i + 1 < line.size(); ++i) {
            const DataPoint a = line[i], b = line[i + 1];
            next.push_back({0.75 * a.x + 0.25 * b.x, 0.75 * a.y + 0.25 * b.y});
            next.push_back({0.25 * a.x + 0.75 * b.x, 0.25 * a.y + 0.75 * b.y});
        }
        next.push_back(line.back());
        line = std::move(next);
    }
    return line;
}

// Points every `step` texels along the line, both ends included.
Polyline resample(const Polyline& line, double step) {
    Polyline out{line.front()};
    double carried = 0;  // distance since the last emitted point
    for (std::size_t i = 1; i < line.size(); ++i) {
        const DataPoint a = line[i - 1], b = line[i];
        const double length = distance(a, b);
        double along = step - carried;
        while (along <= length) {
            const double t = along / length;
            out.push_back({a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)});
            along += step;
        }
        carried = length - (along - step);
    }
    if (distance(out.back(), line.back()) > 1e-6) out.push_back(line.back());
    return out;
}

double profileAt(const std::vector<double>& profile, double t) {
    if (profile.size() == 1) return profile.front();
    const double position = std::clamp(t, 0.0, 1.0) * static_cast<double>(profile.size() - 1);
    const auto index = std::min(static_cast<std::size_t>(position), profile.size() - 2);
    const double fraction = position - static_cast<double>(index);
    return profile[index] + fraction * (profile[index + 1] - profile[index]);
}

DataPoint direction(DataPoint from, DataPoint to) {
    const double length = std::max(distance(from, to), 1e-9);
    return {(to.x - from.x) / length, (to.y - from.y) / length};
}

// A cubic curve leaving `end` along the last stroke's direction and arriving
// at `start` along the next stroke's, as a cursive hand links them.
Polyline leadIn(const Polyline& previous, const Polyline& next) {
    const DataPoint a = previous.back(), d = next.front();
    const DataPoint outward = direction(previous[previous.size() - 2], a);
    const DataPoint inward = direction(d, next[1]);
    const double reach = 0.25 * distance(a, d);
    const DataPoint b{a.x + reach * outward.x, a.y + reach * outward.y};
    const DataPoint c{d.x - reach * inward.x, d.y - reach * inward.y};
    Polyline curve;
    const int segments = 24;
    for (int i = 0; i <= segments; ++i) {
        const double t = static_cast<double>(i) / segments, u = 1 - t;
        curve.push_back(
            {u * u * u * a.x + 3 * u * u * t * b.x + 3 * u * t * t * c.x + t * t * t * d.x,
             u * u * u * a.y + 3 * u * u * t * b.y + 3 * u * t * t * c.y + t * t * t * d.y});
    }
    return curve;
}

}  // namespace

StyledGlyph::StyledGlyph(const StrokeData& data, const BrushStyle& brush, int width, int height,
                         double fill)
    : data_(data), brush_(brush) {
    const DataBox box = outlineBox(data);
    const double side = std::min(width, height);
    const double sx = brush.stretchX, sy = brush.stretchY, slant = brush.slant;
    // Extent of the stretched, slanted outline box about its centre, in data units.
    const double halfW =
        0.5 * (sx * (box.maxX - box.minX) + std::abs(slant) * sy * (box.maxY - box.minY));
    const double halfH = 0.5 * sy * (box.maxY - box.minY);
    const double fitted =
        std::min((0.5 - kMargin) * width / halfW, (0.5 - kMargin) * height / halfH);
    scale_ = std::min(fill * side / 1024.0, fitted);
    const double cx = box.centreX(), cy = box.centreY();
    // Picture x = W/2 + scale·(sx·(x − cx) + slant·sy·(y − cy)),
    // picture y = H/2 − scale·sy·(y − cy).
    cairo_matrix_init(&dataToPicture_, scale_ * sx, 0, scale_ * slant * sy, -scale_ * sy,
                      width / 2.0 - scale_ * (sx * cx + slant * sy * cy),
                      height / 2.0 + scale_ * sy * cy);

    for (const auto& median : data.medians) {
        Polyline points;
        for (const auto& p : median) points.push_back(transform(dataToPicture_, p));
        if (points.size() == 1) points.push_back({points[0].x + 0.5, points[0].y});
        corners_.push_back(points);
        centreLines_.push_back(resample(smooth(points, brush.smoothing), kStep));
    }
    if (brush.joined) {
        leadIns_.resize(centreLines_.size());
        // A hand links strokes that follow on closely; across the character
        // it lifts the brush, or the links would tangle into loops.
        const double longestLink = kLongestLink * side;
        for (std::size_t i = 1; i < centreLines_.size(); ++i)
            if (distance(centreLines_[i - 1].back(), centreLines_[i].front()) <= longestLink)
                leadIns_[i] = resample(leadIn(centreLines_[i - 1], centreLines_[i]), kStep);
    }
}

void StyledGlyph::draw(cairo_t* cr, int first, int last) const {
    const double brushWidth = brush_.width * scale_;
    for (int i = first; i < last; ++i) {
        if (brush_.outline) drawOutline(cr, i);
        stampLine(cr, centreLines_[i], brush_.profile, brushWidth);
        if (brush_.knots > 0) stampKnots(cr, i);
        if (brush_.joined && !leadIns_[i].empty())
            stampLine(cr, leadIns_[i], kLeadInProfile, brushWidth);
    }
}

void StyledGlyph::drawOutline(cairo_t* cr, int stroke) const {
    cairo_save(cr);
    cairo_set_matrix(cr, &dataToPicture_);
    cairo_new_path(cr);
    appendPath(cr, data_.strokes[stroke]);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    cairo_set_line_width(cr, 2 * std::abs(brush_.outlineGrow));
    if (brush_.outlineGrow >= 0) {
        cairo_fill_preserve(cr);
        if (brush_.outlineGrow > 0) cairo_stroke(cr);
    } else {
        // Thinning: the stroke alone in a group, its rim cleared away, so
        // neighbouring strokes already drawn keep their ink.
        cairo_push_group(cr);
        cairo_fill_preserve(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
        cairo_stroke(cr);
        cairo_pop_group_to_source(cr);
        cairo_identity_matrix(cr);
        cairo_paint(cr);
    }
    cairo_new_path(cr);
    cairo_restore(cr);
}

// One union of discs along the line, filled at once so that overlapping
// discs do not darken their shared anti-aliased rims.
void StyledGlyph::stampLine(cairo_t* cr, const Polyline& line, const std::vector<double>& profile,
                            double width) const {
    double total = 0;
    for (std::size_t i = 1; i < line.size(); ++i) total += distance(line[i - 1], line[i]);
    cairo_new_path(cr);
    double along = 0;
    for (std::size_t i = 0; i < line.size(); ++i) {
        if (i > 0) along += distance(line[i - 1], line[i]);
        const double radius = 0.5 * width * profileAt(profile, total > 0 ? along / total : 0);
        cairo_new_sub_path(cr);
        cairo_arc(cr, line[i].x, line[i].y, std::max(radius, 0.5), 0, 2 * std::numbers::pi);
    }
    cairo_fill(cr);
}

// The pressed brush of a bony hand: a knot where the stroke starts, where it
// turns sharply and, smaller, where a level or upright stroke stops.
void StyledGlyph::stampKnots(cairo_t* cr, int stroke) const {
    const Polyline& points = corners_[stroke];
    const double base = 0.5 * brush_.width * scale_ * brush_.knots;
    cairo_new_path(cr);
    const auto knot = [&](DataPoint p, double radius) {
        cairo_new_sub_path(cr);
        cairo_arc(cr, p.x, p.y, radius, 0, 2 * std::numbers::pi);
    };
    knot(points.front(), base * profileAt(brush_.profile, 0));
    for (std::size_t i = 1; i + 1 < points.size(); ++i) {
        const DataPoint in = direction(points[i - 1], points[i]);
        const DataPoint out = direction(points[i], points[i + 1]);
        const double turn = std::acos(std::clamp(in.x * out.x + in.y * out.y, -1.0, 1.0));
        if (turn > kTurnKnot) knot(points[i], base * 0.9);
    }
    // Level and upright strokes stop with a press; sweeps and hooks run out thin.
    const DataPoint last = direction(points[points.size() - 2], points.back());
    if (std::abs(last.x) < kSquareEnd || std::abs(last.y) < kSquareEnd)
        knot(points.back(), base * 0.75 * profileAt(brush_.profile, 1));
    cairo_fill(cr);
}

}  // namespace assetgen
