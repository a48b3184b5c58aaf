#pragma once
// The authored list of the tracing sheet (content/tracing.json): which
// characters, their clocks, and the reminder cards.
#include <optional>
#include <string>
#include <vector>

#include "Generator.h"
#include "common/SvgPath.h"

namespace assetgen {

struct TracingCharacter {
    std::string character;  // UTF-8
    double timeLimit = 0;   // seconds
    // Offset of data point (0, 0) from the picture centre; absent means the
    // character is centred on its outline box.
    std::optional<DataPoint> placement;
    std::vector<DataPoint> fixedCheckpoints;  // authored checkpoints, if any
};

struct Reminder {
    std::string picture;
    std::string voice;
    std::string text;
    int character = 0;  // 1-based number of the character it accompanies
};

struct TracingContent {
    double scale = 1;   // design units per data unit, one for the whole sheet
    int frameSize = 0;  // untrimmed side of every character picture
    std::vector<TracingCharacter> characters;
    std::vector<Reminder> reminders;
};

inline constexpr const char* kTracingList = "content/tracing.json";

// Throws std::runtime_error naming content/tracing.json, the place and the
// character on any fault.
TracingContent loadTracingContent(const Context& context);

}  // namespace assetgen
