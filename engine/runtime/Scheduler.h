#pragma once
// Per-frame updates and interval timers, driven by the director's frame loop.
//
// Targets are not retained: a node withdraws its entries when it is
// destroyed (Node's destructor calls unscheduleAllForTarget). A target is
// retained only while one of its callbacks runs, so a callback may remove
// its own node from the scene safely.
//
// Entries added or removed while `update` runs take effect after it: a timer
// scheduled inside a callback never fires within that same call, and an
// entry withdrawn mid-frame is not called again.
#include <climits>
#include <cstdint>
#include <functional>
#include <string>
#include <variant>
#include <vector>

#include "engine/core/Ref.h"

namespace engine {

// Identifies a timer among those of one target: a member function of the
// target (the usual case, so `unschedule(&MyLayer::tick)` finds it) or a
// name for the engine's own timers.
using TimerKey = std::variant<void (Ref::*)(float), void (Ref::*)(), std::string>;

inline constexpr unsigned kRepeatForever = UINT_MAX - 1;

class Scheduler {
public:
    using Callback = std::function<void(float elapsedSeconds)>;

    // Priorities below zero run before the node updates (which use 0).
    static constexpr int kSystemPriority = INT_MIN;

    Scheduler() = default;
    Scheduler(const Scheduler&) = delete;
    Scheduler& operator=(const Scheduler&) = delete;

    // Calls `callback(dt)` every frame, lower priority numbers first, equal
    // ones in order of scheduling. A target has at most one update; a second
    // call replaces the first.
    void scheduleUpdate(Ref* target, int priority, bool paused, Callback callback);
    void unscheduleUpdate(Ref* target);

    // An interval timer. It fires the first time once `delay` seconds have
    // passed (or `interval` when delay is 0), then every `interval` seconds,
    // at most once per frame, each time with the seconds elapsed since it
    // last fired (so a 0.01 s timer at 60 frames/s still counts real time).
    // It fires 1 + `repeat` times, or until unscheduled with kRepeatForever.
    // Scheduling a key the target already uses updates that timer's
    // interval, repeat and delay instead of adding a second one.
    void schedule(Ref* target, TimerKey key, Callback callback, float interval, unsigned repeat,
                  float delay, bool paused);
    // Misuse (an unknown target or key) does nothing.
    void unschedule(Ref* target, const TimerKey& key);
    bool isScheduled(const Ref* target, const TimerKey& key) const;
    // The timers of `target`, not its update.
    void unscheduleTimersForTarget(const Ref* target);
    // Timers and the update of `target`.
    void unscheduleAllForTarget(const Ref* target);
    void unscheduleAll();

    // A paused target keeps its entries but its time stands still.
    void pauseTarget(const Ref* target);
    void resumeTarget(const Ref* target);
    bool isTargetPaused(const Ref* target) const;

    // Advances every entry by `dt` seconds.
    void update(float dt);

private:
    struct UpdateEntry {
        Ref* target;
        int priority;
        bool paused;
        bool dead;
        Callback callback;
    };
    struct Timer {
        Ref* target;
        TimerKey key;
        Callback callback;
        double interval;
        double delay;
        unsigned repeat;
        unsigned timesFired;
        double elapsed;
        bool paused;
        bool dead;
    };

    void insertUpdate(UpdateEntry entry);
    void fire(Timer& timer);
    void compact();
    Timer* findTimer(const Ref* target, const TimerKey& key);

    std::vector<UpdateEntry> updates_;
    std::vector<Timer> timers_;
    // Entries scheduled while `update` runs, merged after it.
    std::vector<UpdateEntry> pendingUpdates_;
    std::vector<Timer> pendingTimers_;
    bool updating_ = false;
};

}  // namespace engine
