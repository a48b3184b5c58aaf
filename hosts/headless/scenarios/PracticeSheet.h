#pragma once
// Writing a whole practice sheet as a child would, on a launched game: the
// practice chosen in the chapter menu, the start button, each character's
// strokes written one move a frame at a steady speed, the finish button,
// and the grade picture the child is shown for it. Shared by the tests and
// by check-content, which writes every list's characters this way.
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "hosts/headless/HeadlessHost.h"

namespace hosts::headless {

// A stroke's centre line from its start, in design units (y up).
using StrokeLine = std::vector<engine::Vec2>;
using CharacterLines = std::vector<StrokeLine>;

// Points every `step` units along `line` from its start, and its end.
StrokeLine evenlyAlong(const StrokeLine& line, float step);

// How the child writes: design units a second, one move a frame, and a
// steady displacement of every point from the centre line.
struct Writing {
    float speed = 600;
    engine::Vec2 offset{};
};

// Down at the line's start, one move a frame along it at `writing.speed`,
// up at its end.
void writeStroke(HeadlessHost& host, const StrokeLine& line, const Writing& writing);

// From the main menu (the splash, if shown, waited out): the writing button,
// then the chapter menu's button showing `practiceButton`, then the start
// button. False when one of them is not on screen.
bool openPractice(HeadlessHost& host, const std::string& practiceButton);

// Writes characters 0, 1, ... of the open sheet until it has no more (the
// score screen), each as soon as the sheet takes touches, and presses
// finish after each. `lines(index)` gives character `index`'s strokes.
// Returns the grade picture shown after each finish ("MainGame/w5.png"),
// or "" when none was shown.
std::vector<std::string> writeSheet(HeadlessHost& host,
                                    const std::function<CharacterLines(int)>& lines,
                                    const Writing& writing);

}  // namespace hosts::headless
