#pragma once
// Converting a measured value (a distance, a coordinate, a count read from a
// file or a script) to a whole number. A plain cast is undefined when the
// value lies beyond the target type, and a touch, a file or a script can
// hand over any float: these say "no such number" instead.
#include <cmath>
#include <cstdlib>
#include <optional>

namespace engine {

// `value` truncated toward zero, or none when it is not a number, infinite,
// or its truncation lies outside -2147483647 ... 2147483647 (so that
// std::abs of the result is defined too).
inline std::optional<int> truncatedInt(double value) {
    if (!(std::fabs(value) < 2147483648.0)) return std::nullopt;
    const double whole = std::trunc(value);
    if (whole < -2147483647.0) return std::nullopt;
    return static_cast<int>(whole);
}

// Whether `difference`, truncated toward zero, is at most `reach` units from
// zero: the square hit tests of the checkpoints. False for a difference no
// int can hold, which no checkpoint is near.
inline bool truncatedWithin(double difference, int reach) {
    const std::optional<int> whole = truncatedInt(difference);
    return whole && std::abs(*whole) <= reach;
}

}  // namespace engine
