#pragma once
// The plan of one structure lesson (content/lessons/<stem>.json): which
// strokes each demonstration picture shows and which of them are new.
#include <string>
#include <vector>

#include "Generator.h"

namespace assetgen {

struct LessonStage {
    std::string picture;         // resource path
    int show = 0;                // the first `show` strokes in writing order are drawn
    std::vector<int> highlight;  // of those, the ones drawn in the highlight colour
};

struct LessonPlan {
    std::string stem;        // xin, fei, ge, shao, ren
    std::string character;   // UTF-8
    std::string frameShape;  // "flat", "slanted" or empty: the structural frame overlay
    std::vector<LessonStage> stages;
    std::string whole;  // the whole character's picture
};

// The five lessons in the order of the lesson buttons.
inline constexpr const char* kLessonStems[] = {"xin", "fei", "ge", "shao", "ren"};

// Throws std::runtime_error naming the file on any fault, including a stage
// that names a stroke the character does not have (checked by the caller).
LessonPlan loadLessonPlan(const Context& context, const std::string& stem);

}  // namespace assetgen
