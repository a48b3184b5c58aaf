#pragma once
// What keeping the progress book costs a frame: a whole tracing run and a
// calligraphy run with the recorder watching, its own work timed apart from
// the game's frames.
#include <vector>

#include "bench/Table.h"

namespace bench {

inline constexpr double kBookRecorderTargetMs = 0.05;

void benchBookRecorder(std::vector<Row>& rows);

}  // namespace bench
