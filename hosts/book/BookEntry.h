#pragma once
// One page of the progress book: a character the child finished, or the
// result of a whole run, as the book stores it (JSON, format in README.md).
#include <string>
#include <vector>

#include "engine/core/Geometry.h"

namespace hosts::book {

// A point of the child's writing: seconds since the character's first touch,
// and design units from the bottom-left corner of the writing area (y up).
struct StrokePoint {
    float t = 0;
    float x = 0;
    float y = 0;
};
using Stroke = std::vector<StrokePoint>;

struct BookEntry {
    std::string kind;      // "character" or "score"
    std::string practice;  // "tracing", "calligraphy" or "puzzle"
    std::string style;     // style stem ("yan" ... "huai"); empty for tracing
    std::string level;     // puzzle only: "easy" (components) or "hard" (strokes)
    int character = 0;     // 1-based place in the practice's list; 0 for a score
    std::string at;        // local date and time of the finish, "YYYY-MM-DDTHH:MM:SS"
    double seconds = 0;    // from the character's first touch to its finish
    std::string grade;     // the grade picture shown, e.g. "MainGame/w5.png"; may be empty
    bool badge = false;    // the "good" badge was shown
    int stars = 0;         // score: 3 to 5, or 0
    std::string result;    // score: "stars", "failure" or "none"
    engine::Size area;     // the writing area the strokes are measured in
    std::vector<Stroke> strokes;
    std::string model;  // the area as it looked before the first touch: a PNG data URL
};

// The entry as one JSON object (UTF-8, no line breaks).
std::string toJson(const BookEntry& entry);

}  // namespace hosts::book
