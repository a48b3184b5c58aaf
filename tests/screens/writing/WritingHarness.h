#pragma once
// Playing a writing screen as a child would, through the headless host:
// tapping the buttons by the picture they show, tracing strokes, waiting for
// the clock, and hearing what was played. Shared by the writing, tracing and
// results tests.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/audio/simulated/SimulatedAudioBackend.h"
#include "engine/runtime/Director.h"
#include "hosts/headless/HeadlessHost.h"
#include "screens/tracing/CharacterTable.h"
#include "screens/tracing/MainGameScene.h"
#include "tests/screens/support/ScreenStage.h"

namespace writing_test {

using engine::Vec2;
using hosts::headless::HeadlessHost;

class WritingHarness : public screens_test::ScreenStage {
public:
    explicit WritingHarness(engine::DeviceProfile profile = engine::DeviceProfile::Android,
                            engine::Size size = {1136, 640})
        : ScreenStage(profile, size) {
        srand48(7);
    }

    // A new tracing screen, run as the only scene, one frame in.
    MainGameScene* openTracing() {
        host.runScene(MainGameScene::scene());
        host.step();
        return tracing();
    }
    MainGameScene* tracing() const {
        return dynamic_cast<MainGameScene*>(host.findByClass("MainGameScene"));
    }

    engine::Node* shown(const std::string& picture) const { return host.findByPicture(picture); }

    // Taps start and waits until the clock's first tick lets the child write.
    void start() {
        EXPECT_TRUE(tap("MainGame/start_up.png"));
        waitUntilWritable();
    }
    // Steps until the sheet takes touches (the clock runs); false after
    // `seconds` without.
    bool waitUntilWritable(double seconds = 4) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (tracing()->isTouchEnabled()) return true;
            host.step();
        }
        return tracing()->isTouchEnabled();
    }

    // A stroke through `points`, one move event per point (no in-between
    // locations), as a fast finger gives.
    void strokeThrough(const std::vector<Vec2>& points) {
        if (points.empty()) return;
        host.touchBegan(0, points.front());
        for (const Vec2& p : points) host.touchMoved(0, p);
        host.touchEnded(0, points.back());
    }
    // The first `count` checkpoints of character `index`, touched in order.
    void traceCheckpoints(int index, int count) {
        const engine::Size win = engine::Director::instance().getWinSize();
        std::vector<Vec2> points;
        for (int k = 0; k < count; ++k) {
            points.push_back(
                {static_cast<float>(win.width / 2 + characterTable[index].offsets[k][0]),
                 static_cast<float>(win.height / 2 + characterTable[index].offsets[k][1])});
        }
        strokeThrough(points);
    }
    // A stroke far from every checkpoint and outside the mat: it counts as
    // writing but reaches nothing.
    void scribble() { strokeThrough({{20, 20}, {24, 20}}); }
    void finish() { EXPECT_TRUE(tap("MainGame/finish_btn_1.png")); }

    // Characters finished one after another, each traced to `passes[i]`
    // checkpoints (0 scribbles), waiting for the clock in between.
    void writeCharacter(int reached) {
        EXPECT_TRUE(waitUntilWritable());
        const int index = tracing()->wordIndex;
        if (reached > 0) {
            traceCheckpoints(index, reached);
        } else {
            scribble();
        }
        finish();
    }

    int calls(const std::string& call) const {
        int count = 0;
        for (const engine::AudioEvent& e : audio->log()) count += e.call == call;
        return count;
    }
};

inline int fullChain(int index) { return checkpointCountForIndex(index); }

}  // namespace writing_test
