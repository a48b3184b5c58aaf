#pragma once
// The compositor against pixman on the same operations in the same run: the
// writing screen's frame (with and without the dimming overlay), 1,000
// brush stamps into a render target, and each kind of layer of that frame
// alone. Each row's picture is composed both ways once more and compared:
// the row says by how much the two differ, and is not measured when they
// differ by more than rounding.
#include <vector>

#include "bench/Table.h"

namespace bench {

// Ours against pixman's time: a frame, or the stamps.
inline constexpr double kReferenceRatioTarget = 0.5;
// A layer of one kind alone: faster than pixman, or (the layers whose
// scene says so) within half of its time.
inline constexpr double kLayerRatioTarget = 1.0;

void benchReference(std::vector<Row>& rows);

}  // namespace bench
