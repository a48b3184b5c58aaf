#pragma once
// The spoken structure lessons ("narrations" generator, Narrations.cpp).
#include "Generator.h"

namespace assetgen {

// Prints where every sentence of every narration sits, as JSON:
// [{"narration", "seconds", "sentences": [{"start", "end", "picture",
// "say"}]}], for the test that holds the sentences against the lesson
// screen's cues. Returns the process exit code.
int printNarrationTiming(const Context& context);

}  // namespace assetgen
