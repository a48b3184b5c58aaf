#pragma once
// The step scripts the CLI runs (format in README.md beside this file): one
// step a line, "#" starts a comment. The whole script is read first, so a
// mistake anywhere is reported before anything runs; every error names its
// line ("tour.txt:7: ...").
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "engine/core/Geometry.h"
#include "hosts/headless/HeadlessHost.h"

namespace hosts::headless {

struct WaitStep {
    int frames = 0;
};
struct TapPictureStep {
    std::string picture;
};
struct TapPointStep {
    engine::Vec2 point;
};
struct DragStep {
    std::vector<engine::Vec2> points;
    float speed = 600;  // design units per second, one move per frame
};
struct ScreenshotStep {
    std::string file;
};
struct DumpStep {
    std::string file;
};
struct TraceStep {
    int checkpoints = -1;  // -1: every one
};
using Step = std::variant<WaitStep, TapPictureStep, TapPointStep, DragStep, ScreenshotStep,
                          DumpStep, TraceStep>;

struct ScriptLine {
    int number = 0;
    Step step;
};

// The text of the script at `path`; false with `error` ("cannot read script
// 'x': it is a folder") when it is not a regular file that reads whole.
bool readScriptFile(const std::string& path, std::string& text, std::string& error);

// The steps of `text`; false with `error` ("NAME:LINE: what is wrong") at
// the first line that is not a step.
bool parseScript(std::string_view text, const std::string& name, std::vector<ScriptLine>& steps,
                 std::string& error);

// The scene tree on stage and the sound state, as one JSON object.
std::string dumpGameState(const HeadlessHost& host);

// Runs `steps` on `host`, writing screenshots and dumps into `outDir`.
// Stops at the first step that fails (a picture nothing shows, a file that
// cannot be written), with `error` naming its line.
bool runScript(HeadlessHost& host, const std::vector<ScriptLine>& steps, const std::string& name,
               const std::string& outDir, std::string& error);

}  // namespace hosts::headless
