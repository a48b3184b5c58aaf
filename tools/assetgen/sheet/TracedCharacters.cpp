#include "sheet/TracedCharacters.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

#include "common/ContentPlace.h"

namespace assetgen {
namespace {

// The original sheet kept neighbouring checkpoints 14 to 349 units apart
// (the long steps are jumps between strokes). The chain needs neither
// bound, so a character outside them is only worth a look.
constexpr double kMinStep = 14;
constexpr double kMaxStep = 349;
constexpr double kBound = 230;     // every checkpoint within ±kBound of the centre
constexpr double kJumpMargin = 2;  // extra distance when a stroke start is moved
// The chain tests where the finger is after each move, never where it came
// down, so a stroke's first checkpoint lies this far in (design units): a
// first move of up to 2,000 units a second (33 a frame) ends within the
// checkpoint's square. A short stroke keeps it within its first third.
constexpr double kStrokeEntry = 20;

DataPoint pointAlong(const Polyline& line, double distance) {
    for (std::size_t i = 1; i < line.size(); ++i) {
        const double segment = std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
        if (distance <= segment && segment > 0) {
            const double t = distance / segment;
            return {line[i - 1].x + (line[i].x - line[i - 1].x) * t,
                    line[i - 1].y + (line[i].y - line[i - 1].y) * t};
        }
        distance -= segment;
    }
    return line.back();
}

double distance(DataPoint a, DataPoint b) { return std::hypot(a.x - b.x, a.y - b.y); }

double sixDecimals(double value) {
    const double rounded = std::round(value * 1e6) / 1e6;
    return rounded == 0 ? 0 : rounded;  // no negative zero in the table
}

// Two checkpoints per stroke (its start and end), the rest shared out by
// stroke length with the largest-remainder rule (ties to the earlier stroke).
std::vector<int> shareByLength(const std::vector<double>& lengths, int count) {
    const int strokes = static_cast<int>(lengths.size());
    const int spare = count - 2 * strokes;
    const double total = std::accumulate(lengths.begin(), lengths.end(), 0.0);
    std::vector<int> shares(strokes, 2);
    std::vector<double> remainders(strokes);
    int given = 0;
    for (int i = 0; i < strokes; ++i) {
        const double quota = spare * lengths[i] / total;
        shares[i] += static_cast<int>(quota);
        given += static_cast<int>(quota);
        remainders[i] = quota - std::floor(quota);
    }
    std::vector<int> order(strokes);
    std::iota(order.begin(), order.end(), 0);
    std::stable_sort(order.begin(), order.end(),
                     [&](int a, int b) { return remainders[a] > remainders[b]; });
    for (int i = 0; given < spare; ++i, ++given) ++shares[order[i]];
    return shares;
}

// Checkpoints evenly along each median in design offsets, from a little
// inside the stroke's start to its end. A stroke that starts too close to
// where the previous one ended starts a little further along, so the two
// checkpoints stay distinguishable.
std::vector<DataPoint> sampleMedians(const TracedCharacter& traced, int count) {
    const auto& medians = traced.strokes.medians;
    std::vector<double> lengths;
    for (const auto& median : medians) lengths.push_back(polylineLength(median));
    const std::vector<int> shares = shareByLength(lengths, count);
    std::vector<DataPoint> offsets;
    for (std::size_t k = 0; k < medians.size(); ++k) {
        // Data units along the median.
        double start = std::min(kStrokeEntry / traced.scale, lengths[k] / 3);
        while (!offsets.empty() && start < lengths[k] / 2 &&
               distance(traced.toOffset(pointAlong(medians[k], start)), offsets.back()) <
                   kMinStep + kJumpMargin)
            start += 1;
        for (int j = 0; j < shares[k]; ++j) {
            const double along = start + (lengths[k] - start) * j / (shares[k] - 1);
            offsets.push_back(traced.toOffset(pointAlong(medians[k], along)));
        }
    }
    return offsets;
}

ContentPlace placeOf(const TracedCharacter& traced, std::size_t index) {
    return {kTracingList, "", static_cast<int>(index + 1), traced.content.character};
}

// Every stroke takes two checkpoints, its start and its end.
void checkStrokeCount(const TracedCharacter& traced, std::size_t index, int count) {
    const int strokes = static_cast<int>(traced.strokes.medians.size());
    if (2 * strokes <= count) return;
    const int most20 = checkpointCountForIndex(0) / 2, most35 = checkpointCountForIndex(19) / 2;
    std::string advice = strokes <= most35
                             ? "move it to one of places 14 to 20 (up to " +
                                   std::to_string(most35) + " strokes) or choose a character "
                             : "choose a character ";
    advice += "of at most " + std::to_string(count / 2) + " strokes for this place";
    contentError(placeOf(traced, index),
                 traced.content.character + " has " + std::to_string(strokes) +
                     " strokes, but this place has " + std::to_string(count) +
                     " checkpoints, two for each stroke (places 1 to 13 take up to " +
                     std::to_string(most20) + " strokes); " + advice);
}

void checkRules(const TracedCharacter& traced, std::size_t index, int count) {
    const ContentPlace where = placeOf(traced, index);
    if (static_cast<int>(traced.offsets.size()) != count)
        contentError(where, "has " + std::to_string(traced.offsets.size()) +
                                " checkpoints, needs " + std::to_string(count));
    for (std::size_t k = 0; k < traced.offsets.size(); ++k) {
        const DataPoint p = traced.offsets[k];
        if (std::abs(p.x) > kBound || std::abs(p.y) > kBound)
            contentError(where, "checkpoint " + std::to_string(k) + " lies beyond " +
                                    std::to_string(static_cast<int>(kBound)) +
                                    " units of the centre, off the writing mat; choose a "
                                    "more compact character");
        if (k == 0) continue;
        const double step = distance(p, traced.offsets[k - 1]);
        if (step < kMinStep || step > kMaxStep)
            contentWarning(where, "checkpoints " + std::to_string(k - 1) + " and " +
                                      std::to_string(k) + " are " +
                                      std::to_string(static_cast<int>(std::lround(step))) +
                                      " units apart, outside the original sheet's 14 to 349 "
                                      "(the game still judges it; check-content shows whether "
                                      "a child passes)");
    }
}

}  // namespace

std::vector<TracedCharacter> traceCharacters(const Context& context,
                                             const TracingContent& content) {
    std::vector<TracedCharacter> all;
    for (std::size_t index = 0; index < content.characters.size(); ++index) {
        TracedCharacter traced;
        traced.content = content.characters[index];
        traced.strokes = loadListedStrokes(context, placeOf(traced, index));
        traced.scale = content.scale;
        if (traced.content.placement) {
            traced.shiftX = traced.content.placement->x;
            traced.shiftY = traced.content.placement->y;
        } else {
            const DataBox box = outlineBox(traced.strokes);
            traced.shiftX = -content.scale * box.centreX();
            traced.shiftY = -content.scale * box.centreY();
        }
        const int count = checkpointCountForIndex(static_cast<int>(index));
        if (traced.content.fixedCheckpoints.empty()) checkStrokeCount(traced, index, count);
        const auto offsets = traced.content.fixedCheckpoints.empty()
                                 ? sampleMedians(traced, count)
                                 : traced.content.fixedCheckpoints;
        for (const auto& p : offsets)
            traced.offsets.push_back({sixDecimals(p.x), sixDecimals(p.y)});
        checkRules(traced, index, count);
        all.push_back(std::move(traced));
    }
    return all;
}

}  // namespace assetgen
