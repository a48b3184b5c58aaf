// Timers as the screens use them: one-shots, clocks, counted repeats, and
// time standing still while paused or off the stage.
#include <gtest/gtest.h>

#include <vector>

#include "engine/action/Tween.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessHost.h"

namespace engine {
namespace {

using hosts::headless::HeadlessHost;

// Records the frame of every firing and the time it was handed.
class Clock : public Layer {
public:
    static Clock* create() { return createNode<Clock>(); }
    void tick(float dt) {
        frames.push_back(Director::instance().getTotalFrames());
        // Adds up the time handed over, which should match the time that passed however few
        // firings there were.
        seconds += dt;
    }
    void once() {
        // Counted before rescheduling, so a timer that fired within scheduleOnce would show as an
        // extra count.
        ++onceCount;
        if (rescheduleInside) scheduleOnce(&Clock::once, 0);
    }
    void update(float dt) override { updateSeconds += dt; }

    std::vector<std::uint64_t> frames;
    double seconds = 0;
    int onceCount = 0;
    bool rescheduleInside = false;
    double updateSeconds = 0;
};

// A running scene with one clock and no frame run yet, so the first step is frame 0. The scene
// owns the clock; the pointer here is only borrowed.
struct Stage {
    HeadlessHost host;
    Clock* clock;
    Stage() {
        Scene* scene = Scene::create();
        clock = Clock::create();
        scene->addChild(clock);
        host.runScene(scene);
    }
};

TEST(Scheduler, IntervalTimerAtSixtyFramesCountsRealSeconds) {
    Stage stage;
    // Shorter than a frame of 1/60 s: 300 intervals fit in three seconds, but only 180 frames do.
    stage.clock->schedule(&Clock::tick, 0.01f);
    stage.host.advance(3.0);
    EXPECT_EQ(stage.clock->frames.size(), 180u) << "fires at most once per frame";
    EXPECT_NEAR(stage.clock->seconds, 3.0, 1e-4);
}

TEST(Scheduler, RepeatWithDelayFiresOnePlusRepeatTimesAtTheRightFrames) {
    Stage stage;
    // One firing after the delay plus 100 repeats makes 101. They come 60 frames apart, so the
    // last falls on 5 + 100 x 60 = 6005.
    stage.clock->schedule(&Clock::tick, 1.0f, 100, 0.1f);
    // Runs past the last firing, at about 100.1 s, so that one too many would be caught.
    stage.host.advance(110);
    const auto& frames = stage.clock->frames;
    ASSERT_EQ(frames.size(), 101u);
    // Frame numbers count from 0: the first frame is frame 0 at t = 1/60.
    EXPECT_EQ(frames.front(), 5u);  // 6th frame: t = 0.1 s
    EXPECT_EQ(frames[1], 65u);      // t = 1.1 s
    EXPECT_EQ(frames.back(), 6005u);
}

TEST(Scheduler, OneShotNeverFiresInsideTheCallThatSchedulesIt) {
    Stage stage;
    stage.clock->rescheduleInside = true;
    stage.clock->scheduleOnce(&Clock::once, 0);
    EXPECT_EQ(stage.clock->onceCount, 0);
    stage.host.step();
    EXPECT_EQ(stage.clock->onceCount, 1) << "rescheduled from its own callback: next frame";
    stage.host.step();
    EXPECT_EQ(stage.clock->onceCount, 2);
}

TEST(Scheduler, OneShotWithDelayFiresOnceOnItsFrame) {
    Stage stage;
    stage.clock->scheduleOnce(&Clock::tick, 2.0f);
    // Two seconds are 120 frames, so after 119 the timer is still one short.
    stage.host.step(119);
    EXPECT_TRUE(stage.clock->frames.empty());
    stage.host.step();
    EXPECT_EQ(stage.clock->frames.size(), 1u);
    stage.host.step(200);
    EXPECT_EQ(stage.clock->frames.size(), 1u);
    // A one-shot is dropped once it has fired, not merely left idle.
    EXPECT_FALSE(stage.clock->isScheduled(&Clock::tick));
}

TEST(Scheduler, UnscheduleFindsTheMemberFunctionAndIgnoresUnknownOnes) {
    Stage stage;
    // An interval of 0 fires in each frame, so three steps give three firings.
    stage.clock->schedule(&Clock::tick, 0);
    stage.clock->unschedule(&Clock::once);  // never scheduled: no effect
    stage.host.step(3);
    stage.clock->unschedule(&Clock::tick);
    stage.host.step(3);
    EXPECT_EQ(stage.clock->frames.size(), 3u);
}

TEST(Scheduler, PauseStopsTimersActionsAndUpdatesAndResumeContinues) {
    Stage stage;
    Clock& clock = *stage.clock;
    clock.schedule(&Clock::tick, 0.5f);
    clock.scheduleUpdate();
    clock.setOpacity(0);
    clock.runAction(FadeTo::create(1.0f, 255));
    // Half a second: the timer has fired once and the fade is half done, 127.5 rounded to 128.
    stage.host.step(30);
    Director::instance().pause();
    // Ten seconds that must not count; otherwise the timer would fire twenty more times and the
    // fade would finish.
    stage.host.step(600);
    EXPECT_EQ(clock.frames.size(), 1u);
    EXPECT_NEAR(clock.updateSeconds, 0.5, 1e-4);
    EXPECT_EQ(clock.getOpacity(), 128);
    Director::instance().resume();
    Director::instance().resume();  // resuming a running engine changes nothing
    stage.host.step(30);
    EXPECT_EQ(clock.frames.size(), 2u);
    EXPECT_NEAR(clock.updateSeconds, 1.0, 1e-4);
    EXPECT_EQ(clock.getOpacity(), 255);
}

TEST(Scheduler, TimersOfANodeOffTheStageStandStill) {
    Stage stage;
    // The RefPtr keeps the clock alive, as without a parent it would be destroyed at the end of
    // the first frame.
    RefPtr<Clock> clock(Clock::create());  // never added
    clock->schedule(&Clock::tick, 0);
    stage.host.step(10);
    EXPECT_TRUE(clock->frames.empty());
    stage.host.root()->addChild(clock.get());
    stage.host.step(2);
    EXPECT_EQ(clock->frames.size(), 2u);
    // Passing false keeps the timers with the node instead of cleaning them up, so they could go
    // on if it were added again.
    clock->removeFromParentAndCleanup(false);
    stage.host.step(5);
    EXPECT_EQ(clock->frames.size(), 2u);
    EXPECT_TRUE(clock->isScheduled(&Clock::tick)) << "kept, only paused";
}

}  // namespace
}  // namespace engine
