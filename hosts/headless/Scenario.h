#pragma once
// Playing the game as a child does, in the steps the tests, the benchmark
// and the CLI share: a tap on a picture, the wait for a writing sheet to
// take strokes, a character traced through its checkpoints.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "hosts/headless/HeadlessHost.h"

class WritingFrame;

namespace hosts::headless {

// Taps the shown node whose picture is `picture` (a resource path or an
// atlas frame name); false, with nothing sent, when none is shown.
bool tapPicture(HeadlessHost& host, const std::string& picture);

// The writing sheet on stage (tracing or calligraphy), or null.
WritingFrame* writingSheet(const HeadlessHost& host);

// Steps until the writing sheet on stage takes strokes (its clock runs);
// false after `frames` frames without.
bool waitUntilWritable(HeadlessHost& host, int frames = 6 * 60);

// The first `count` checkpoints of tracing character `index` (0..19), in
// writing order, in design units.
std::vector<engine::Vec2> checkpointPath(int index, int count);

// One drag at `speed` design units a second through the first `count`
// checkpoints of character `index`, the finger put down on the first; with
// no checkpoints, a short stroke that reaches none.
void traceCheckpoints(HeadlessHost& host, int index, int count, float speed = 1200);

}  // namespace hosts::headless
