#pragma once
// The authored inputs of the calligraphy styles: content/styles.json (each
// style's brush and the characters of its tile map) and content/puzzle.json
// (each style's puzzle characters and how their strokes fall into parts).
#include <string>
#include <vector>

#include "Generator.h"

namespace assetgen {

// How a style's brush draws a character; widths in data units.
struct BrushStyle {
    bool outline = true;               // fill the stroke outlines
    double outlineGrow = 0;            // >0 thickens the outline, <0 thins it
    double width = 30;                 // brush width along the centre line
    std::vector<double> profile{1.0};  // relative widths from a stroke's start to its end
    double stretchX = 1, stretchY = 1, slant = 0;
    int smoothing = 0;    // corner-cutting passes over the centre lines
    double knots = 0;     // relative size of the knots at ends and sharp turns
    bool joined = false;  // link each stroke to the next with a flowing line
    double texture = 0;   // how much the dry-brush grain lightens the ink
    unsigned seed = 1;    // of the grain
};

struct CalligraphyStyle {
    std::string stem;                     // "yan" ... "huai"
    std::string name;                     // "颜体"
    std::vector<std::string> characters;  // of the tile map, UTF-8, one per entry
    BrushStyle brush;
};

struct PuzzleCharacter {
    std::string character;
    std::vector<int> components;  // stroke counts of the parts, in writing order
};

struct PuzzleStyle {
    std::string stem;
    std::vector<PuzzleCharacter> characters;
};

inline constexpr const char* kStylesList = "content/styles.json";
inline constexpr const char* kPuzzleList = "content/puzzle.json";

// Both throw std::runtime_error naming the file and the fault.
std::vector<CalligraphyStyle> loadCalligraphyStyles(const Context& context);
std::vector<PuzzleStyle> loadPuzzleStyles(const Context& context);

// Splits UTF-8 text into its characters (code points).
std::vector<std::string> splitCharacters(const std::string& text);

}  // namespace assetgen
