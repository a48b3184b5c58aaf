#pragma once
// Every list's characters as centre lines on the writing screen: the
// stroke data placed exactly as the generator places it for the tracing
// atlas and for each style's tile map, in design units (y up) on a screen
// of `win` design units.
#include <string>
#include <vector>

#include "Generator.h"
#include "engine/core/Geometry.h"
#include "hosts/headless/scenarios/PracticeSheet.h"

namespace contentcheck {

struct ListedCharacter {
    int place = 0;  // 1-based
    std::string character;
    hosts::headless::CharacterLines lines;
};

struct PracticeList {
    std::string name;    // "tracing" or the style's stem
    std::string file;    // "content/tracing.json"
    std::string button;  // the chapter menu's button for this practice
    bool calligraphy = false;
    std::vector<ListedCharacter> characters;
};

// Throws std::runtime_error with the generator's content error.
std::vector<PracticeList> loadPracticeLists(const assetgen::Context& context, engine::Size win);

}  // namespace contentcheck
