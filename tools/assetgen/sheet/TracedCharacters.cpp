#include "sheet/TracedCharacters.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <stdexcept>
#include <string>

namespace assetgen {
namespace {

constexpr double kMinStep = 14;    // closest neighbours, design units
constexpr double kMaxStep = 349;   // farthest neighbours (a jump between strokes)
constexpr double kBound = 230;     // every checkpoint within ±kBound of the centre
constexpr double kJumpMargin = 2;  // extra distance when a stroke start is moved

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
    if (spare < 0) throw std::runtime_error("too many strokes for the checkpoints");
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

// Checkpoints evenly along each median in design offsets. A stroke that
// starts too close to where the previous one ended starts a little further
// along, so the two checkpoints stay distinguishable.
std::vector<DataPoint> sampleMedians(const TracedCharacter& traced, int count) {
    const auto& medians = traced.strokes.medians;
    std::vector<double> lengths;
    for (const auto& median : medians) lengths.push_back(polylineLength(median));
    const std::vector<int> shares = shareByLength(lengths, count);
    std::vector<DataPoint> offsets;
    for (std::size_t k = 0; k < medians.size(); ++k) {
        double start = 0;  // data units along the median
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

void checkRules(const TracedCharacter& traced, int count) {
    const std::string who = "character " + traced.content.character + ": ";
    if (static_cast<int>(traced.offsets.size()) != count)
        throw std::runtime_error(who + "has " + std::to_string(traced.offsets.size()) +
                                 " checkpoints, needs " + std::to_string(count));
    for (std::size_t k = 0; k < traced.offsets.size(); ++k) {
        const DataPoint p = traced.offsets[k];
        if (std::abs(p.x) > kBound || std::abs(p.y) > kBound)
            throw std::runtime_error(who + "checkpoint " + std::to_string(k) + " out of bounds");
        if (k == 0) continue;
        const double step = distance(p, traced.offsets[k - 1]);
        if (step < kMinStep || step > kMaxStep)
            throw std::runtime_error(who + "checkpoints " + std::to_string(k - 1) + " and " +
                                     std::to_string(k) + " are " + std::to_string(step) + " apart");
    }
}

}  // namespace

std::vector<TracedCharacter> traceCharacters(const Context& context,
                                             const TracingContent& content) {
    std::vector<TracedCharacter> all;
    for (std::size_t index = 0; index < content.characters.size(); ++index) {
        TracedCharacter traced;
        traced.content = content.characters[index];
        traced.strokes = loadStrokeData(context, traced.content.character);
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
        const auto offsets = traced.content.fixedCheckpoints.empty()
                                 ? sampleMedians(traced, count)
                                 : traced.content.fixedCheckpoints;
        for (const auto& p : offsets)
            traced.offsets.push_back({sixDecimals(p.x), sixDecimals(p.y)});
        checkRules(traced, count);
        all.push_back(std::move(traced));
    }
    return all;
}

}  // namespace assetgen
