#pragma once
// The compositor against pixman on the same operations in the same run: the
// writing screen's frame (with and without the dimming overlay) and 1,000
// brush stamps into a render target.
#include <vector>

#include "bench/Table.h"

namespace bench {

inline constexpr double kReferenceRatioTarget = 1.0;

void benchReference(std::vector<Row>& rows);

}  // namespace bench
