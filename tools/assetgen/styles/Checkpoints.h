#pragma once
// Checkpoints of a character on a tile map: points on the centre lines of
// its strokes, in writing order, through which the brush must pass. Each
// stroke gets at least one, at its middle; longer strokes get evenly spaced
// ones, never at a stroke's very ends, where a child's brush may fall short.
#include <vector>

#include "common/StrokeData.h"

namespace assetgen {

struct Checkpoint {
    double x = 0, y = 0;  // texels, origin top-left, y down
    int stroke = 0;       // 0-based stroke it lies on
};

struct CheckpointRule {
    int fewest = 12;      // checkpoints a character should have at least...
    int most = 28;        // ...and at most (a stroke always has one)
    double spacing = 42;  // preferred distance along a stroke, in texels
    double closest = 20;  // never closer than this along a stroke
};

std::vector<Checkpoint> placeCheckpoints(const std::vector<Polyline>& centreLines,
                                         const CheckpointRule& rule = {});

}  // namespace assetgen
