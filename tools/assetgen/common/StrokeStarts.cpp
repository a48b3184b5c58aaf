/*
 * Finds a free spot for a numbered dot near the start of each stroke, and draws such dots. All
 * strokes are first rendered into a mask in picture texels; each stroke then tries centres at
 * growing distances from its start until one clears the ink, the picture's border and the dots
 * already placed. Strokes are handled in writing order and a placed dot is never moved, so earlier
 * strokes get first choice.
 */
#include "common/StrokeStarts.h"

#include <cmath>
#include <stdexcept>
#include <string>

#include "common/Text.h"

namespace assetgen {
namespace {

// Every stroke's ink as an A8 mask of the picture.
class InkMask {
public:
    InkMask(const StrokeData& data, const DataMapping& mapping, int width, int height)
        : surface_(cairo_image_surface_create(CAIRO_FORMAT_A8, width, height)) {
        cairo_t* cr = cairo_create(surface_);
        fillStrokes(cr, data, mapping, 0, static_cast<int>(data.strokes.size()));
        cairo_destroy(cr);
        // clearAround reads the mask's memory directly, so the drawing must be finished first.
        cairo_surface_flush(surface_);
    }
    ~InkMask() { cairo_surface_destroy(surface_); }
    InkMask(const InkMask&) = delete;
    InkMask& operator=(const InkMask&) = delete;

    // True when no ink lies within `reach` texels of (x, y).
    bool clearAround(double x, double y, double reach) const {
        const int w = cairo_image_surface_get_width(surface_);
        const int h = cairo_image_surface_get_height(surface_);
        const int stride = cairo_image_surface_get_stride(surface_);
        const unsigned char* data = cairo_image_surface_get_data(surface_);
        // Scans a square of offsets and skips those beyond the circle: with reach 2.5, r is 3,
        // offset (2, 1) is tested since 5 <= 6.25, and (2, 2) is not.
        const int r = static_cast<int>(std::ceil(reach));
        for (int dy = -r; dy <= r; ++dy) {
            for (int dx = -r; dx <= r; ++dx) {
                if (dx * dx + dy * dy > reach * reach) continue;
                const int px = static_cast<int>(std::floor(x)) + dx;
                const int py = static_cast<int>(std::floor(y)) + dy;
                // Offsets outside the mask count as clear, and this test also keeps the read
                // within its memory. The faintest antialiased edge counts as ink.
                if (px >= 0 && py >= 0 && px < w && py < h && data[py * stride + px] != 0)
                    return false;
            }
        }
        return true;
    }

private:
    cairo_surface_t* surface_;
};

// The unit direction in which the centre line leaves its start, in texels.
DataPoint writingDirection(const Polyline& median, const DataMapping& mapping) {
    const DataPoint a = mapping.toPicture(median.front());
    // Points that coincide with the start give no direction and are passed over; if none differs,
    // the stroke is taken to run downward.
    for (std::size_t i = 1; i < median.size(); ++i) {
        const DataPoint b = mapping.toPicture(median[i]);
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (length > 1e-6) return {(b.x - a.x) / length, (b.y - a.y) / length};
    }
    return {0, 1};
}

}  // namespace

std::vector<StrokeStartMark> placeStrokeStartMarks(const StrokeData& data,
                                                   const DataMapping& mapping,
                                                   const StrokeStartLayout& layout) {
    const InkMask ink(data, mapping, layout.width, layout.height);
    const double keep = layout.radius + layout.clearance;  // dot centre to anything else
    constexpr double kReach = 90;                          // farthest a dot may stray, texels
    constexpr int kAngles = 24;                            // tried at every distance
    std::vector<StrokeStartMark> marks;
    for (std::size_t k = 0; k < data.medians.size(); ++k) {
        const DataPoint start = mapping.toPicture(data.medians[k].front());
        const DataPoint forward = writingDirection(data.medians[k], mapping);
        // Two centres must be keep + radius apart, which leaves the clearance between the dots'
        // edges: radius 10 and clearance 3 ask for 23.
        const auto fits = [&](DataPoint c) {
            if (c.x < keep || c.y < keep || c.x > layout.width - keep ||
                c.y > layout.height - keep || !ink.clearAround(c.x, c.y, keep))
                return false;
            for (const StrokeStartMark& other : marks)
                if (std::hypot(c.x - other.centre.x, c.y - other.centre.y) < keep + layout.radius)
                    return false;
            return true;
        };
        bool placed = false;
        // Nearest first; at one distance, straight behind the start first, then
        // turning by alternate sides toward the front.
        for (double distance = layout.radius; distance <= kReach && !placed; distance += 1) {
            for (int step = 0; step <= 2 * kAngles && !placed; ++step) {
                // The integer division pairs the steps: 0 gives no turn, 1 and 2 give plus and
                // minus 7.5 degrees, 3 and 4 give 15, up to 180 at the end.
                const double turn = (step + 1) / 2 * (M_PI / kAngles) * (step % 2 ? 1 : -1);
                const double c = std::cos(turn), s = std::sin(turn);
                // The reversed writing direction, rotated by `turn`; it stays a unit vector, so
                // `distance` is in texels.
                const DataPoint back{-forward.x * c + forward.y * s,
                                     -forward.x * s - forward.y * c};
                const DataPoint centre{start.x + back.x * distance, start.y + back.y * distance};
                if (fits(centre)) {
                    marks.push_back({static_cast<int>(k) + 1, centre, start});
                    placed = true;
                }
            }
        }
        // No spot within kReach is an error, so on return there is one mark per stroke, in order.
        if (!placed)
            throw std::runtime_error("character " + data.character + ": no room to mark stroke " +
                                     std::to_string(k + 1));
    }
    return marks;
}

void drawNumberedDot(cairo_t* cr, DataPoint centre, double radius, int number) {
    cairo_save(cr);
    // The dot is built in a group of its own so that clearing the digits cuts holes in the dot
    // alone; whatever lies beneath then shows through them.
    cairo_push_group(cr);
    cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * M_PI);
    cairo_fill(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_CLEAR);
    const std::string digits = std::to_string(number);
    // Numbers from 10 up get a smaller size so that both digits fit the dot.
    const double size = radius * (digits.size() > 1 ? 1.15 : 1.4);
    textPathCentred(cr, Font::SansBold, size, digits, centre.x, centre.y);
    cairo_fill(cr);
    // This replaces the caller's source with the group; the final restore brings the old source
    // and operator back.
    cairo_pop_group_to_source(cr);
    cairo_paint(cr);
    cairo_restore(cr);
}

}  // namespace assetgen
