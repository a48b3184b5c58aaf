/*
 * Turns each stroke's length into a number of checkpoints, then sets them along its centre line.
 * One spacing serves the whole character and is widened or narrowed until the total fits the rule
 * or a limit stops the search.
 */
#include "styles/Checkpoints.h"

#include <algorithm>
#include <cmath>

namespace assetgen {
namespace {

// Walks the segments, taking each length off `along` until the rest falls inside one. Zero-length
// segments are passed over to avoid dividing by zero, and a distance beyond the end gives the last
// point. The line must not be empty.
DataPoint pointAlong(const Polyline& line, double along) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        const DataPoint a = line[i - 1], b = line[i];
        const double length = std::hypot(b.x - a.x, b.y - a.y);
        if (along <= length && length > 0) {
            const double t = along / length;
            return {a.x + t * (b.x - a.x), a.y + t * (b.y - a.y)};
        }
        along -= length;
    }
    return line.back();
}

// A length of 50 at spacing 20 rounds to 3, but 16.7 apart is under a closest of 20, so it drops
// to 2.
std::vector<int> countsFor(const std::vector<double>& lengths, double spacing, double closest) {
    std::vector<int> counts;
    for (double length : lengths) {
        int n = std::max(1, static_cast<int>(std::lround(length / spacing)));
        while (n > 1 && length / n < closest) --n;
        counts.push_back(n);
    }
    return counts;
}

int sum(const std::vector<int>& counts) {
    int total = 0;
    for (int n : counts) total += n;
    return total;
}

}  // namespace

std::vector<Checkpoint> placeCheckpoints(const std::vector<Polyline>& centreLines,
                                         const CheckpointRule& rule) {
    std::vector<double> lengths;
    for (const auto& line : centreLines) lengths.push_back(polylineLength(line));
    // Widen or narrow the spacing until the character's count is in range;
    // a character with more strokes than `most` keeps one per stroke.
    double spacing = rule.spacing;
    auto counts = countsFor(lengths, spacing, rule.closest);
    constexpr double kStepFactor = 1.06;
    // The guard ends the loop when each stroke is already down to one checkpoint and the total
    // cannot fall further.
    for (int guard = 0; guard < 60 && sum(counts) > rule.most; ++guard) {
        spacing *= kStepFactor;
        counts = countsFor(lengths, spacing, rule.closest);
    }
    for (int guard = 0; guard < 60 && sum(counts) < rule.fewest && spacing > rule.closest;
         ++guard) {
        spacing = std::max(rule.closest, spacing / kStepFactor);
        counts = countsFor(lengths, spacing, rule.closest);
    }

    std::vector<Checkpoint> out;
    for (std::size_t stroke = 0; stroke < centreLines.size(); ++stroke) {
        const double step = lengths[stroke] / counts[stroke];
        for (int j = 0; j < counts[stroke]; ++j) {
            // The half step keeps points off the ends: length 120 with 3 checkpoints puts them at
            // 20, 60 and 100.
            const DataPoint p = pointAlong(centreLines[stroke], (j + 0.5) * step);
            out.push_back({p.x, p.y, static_cast<int>(stroke)});
        }
    }
    return out;
}

}  // namespace assetgen
