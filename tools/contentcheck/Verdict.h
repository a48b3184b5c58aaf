#pragma once
// What the written sheets say: the table of what each character earned in
// each way of writing it, and the characters a careful child fails.
#include <string>
#include <vector>

#include "ContentLines.h"

namespace contentcheck {

struct WritingRun {
    std::string label;  // "600", "600+8"
    hosts::headless::Writing writing;
};

// One run per speed, and one at 600 units/s displaced 8 units down and to
// the right of the centre lines.
std::vector<WritingRun> writingRuns(const std::vector<float>& speeds);

struct ListResult {
    const PracticeList* list = nullptr;
    // Per run, the grade picture shown after each character ("" for none).
    std::vector<std::vector<std::string>> grades;
};

// A heading, then one row per character: "pass" or the grade (w0 ... w5).
std::string resultTable(const ListResult& result, const std::vector<WritingRun>& runs);

// "content/tracing.json, place 11 (水): not passed at 1500 units/s (w1)", for
// every character a careful child should pass and did not: each tracing
// character but the game's fixed 之 in every run, each calligraphy character
// perfect (w5) in every run up to 1,000 units a second.
std::vector<std::string> carefulFailures(const std::vector<ListResult>& results,
                                         const std::vector<WritingRun>& runs);

}  // namespace contentcheck
