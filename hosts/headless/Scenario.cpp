/*
 * Turns a player's actions into host calls: nodes are looked up on the current stage by picture or
 * class name, checked for being shown or ready, and then touched through the host, which runs the
 * frames.
 */
#include "hosts/headless/Scenario.h"

#include "engine/runtime/Director.h"
#include "hosts/shared/SceneQuery.h"
#include "screens/tracing/CharacterTable.h"
#include "screens/writing/WritingFrame.h"

namespace hosts::headless {

bool tapPicture(HeadlessHost& host, const std::string& picture) {
    engine::Node* node = host.findByPicture(picture);
    if (!node || !hosts::isShown(node)) return false;
    return host.tapNode(node);
}

WritingFrame* writingSheet(const HeadlessHost& host) {
    if (auto* tracing = dynamic_cast<WritingFrame*>(host.findByClass("MainGameScene"))) {
        return tracing;
    }
    return dynamic_cast<WritingFrame*>(host.findByClass("AddWordScene"));
}

bool waitUntilWritable(HeadlessHost& host, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        // Looked up again on each round because a step may change the scene. A sheet that is ready
        // already costs no frame.
        if (WritingFrame* sheet = writingSheet(host); sheet && sheet->isTouchEnabled()) return true;
        host.step();
    }
    WritingFrame* sheet = writingSheet(host);
    return sheet && sheet->isTouchEnabled();
}

std::vector<engine::Vec2> checkpointPath(int index, int count) {
    const engine::Size win = engine::Director::instance().getWinSize();
    std::vector<engine::Vec2> points;
    for (int k = 0; k < count; ++k) {
        // Offsets count from the middle of the design area: on 1136 x 640, an offset of (10, -20)
        // becomes (578, 300).
        points.push_back(
            {static_cast<float>(win.width / 2 + characterTable[index].offsets[k][0]),
             static_cast<float>(win.height / 2 + characterTable[index].offsets[k][1])});
    }
    return points;
}

void traceCheckpoints(HeadlessHost& host, int index, int count, float speed) {
    std::vector<engine::Vec2> points = checkpointPath(index, count);
    if (points.empty()) {
        // At the default speed these 4 units are one move.
        host.drag({{20, 20}, {24, 20}});
        return;
    }
    points.insert(points.begin(), points.front());  // the touch-down is no move
    host.drag(points, speed);
}

}  // namespace hosts::headless
