/*
 * Keeps two lists, updates sorted by priority and timers in scheduling order, and walks both once
 * per frame, updates first. While that walk runs, `updating_` guards the lists: withdrawing an
 * entry only marks it dead and a new entry goes to a pending list, so loop positions and
 * references stay valid. `compact` then erases the dead and merges the pending. Outside the walk,
 * a change takes effect at once. Targets are compared by address, and null is a usable target: the
 * director's action step is registered under it.
 */
#include "engine/runtime/Scheduler.h"

#include <algorithm>

#include "engine/core/Timing.h"

namespace engine {

void Scheduler::scheduleUpdate(Ref* target, int priority, bool paused, Callback callback) {
    unscheduleUpdate(target);
    UpdateEntry entry{target, priority, paused, false, std::move(callback)};
    if (updating_) {
        pendingUpdates_.push_back(std::move(entry));
    } else {
        insertUpdate(std::move(entry));
    }
}

// `upper_bound` finds the first entry with a greater priority, so equal ones keep their scheduling
// order: adding 0 to -1, 0, 0, 5 puts it just before the 5.
void Scheduler::insertUpdate(UpdateEntry entry) {
    auto at = std::upper_bound(
        updates_.begin(), updates_.end(), entry.priority,
        [](int priority, const UpdateEntry& existing) { return priority < existing.priority; });
    updates_.insert(at, std::move(entry));
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (UpdateEntry& entry : updates_) {
        if (entry.target == target) entry.dead = true;
    }
    // A pending entry can be erased outright even during `update`, because the frame loop does not
    // walk the pending lists. They therefore hold no dead entries when `compact` merges them.
    std::erase_if(pendingUpdates_, [&](const UpdateEntry& e) { return e.target == target; });
    if (!updating_) compact();
}

Scheduler::Timer* Scheduler::findTimer(const Ref* target, const TimerKey& key) {
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& timer : *list) {
            // Dead timers are passed over, so a key withdrawn or finished earlier in the frame
            // counts as free and `schedule` makes a fresh timer for it.
            if (!timer.dead && timer.target == target && timer.key == key) return &timer;
        }
    }
    return nullptr;
}

void Scheduler::schedule(Ref* target, TimerKey key, Callback callback, float interval,
                         unsigned repeat, float delay, bool paused) {
    // A timer updated in place keeps its elapsed time, its count of firings and its paused state;
    // the `paused` argument is not used here. The new `repeat` is measured against the firings
    // already counted, and the new delay matters only if the timer has not fired yet.
    if (Timer* existing = findTimer(target, key)) {
        existing->interval = std::max(0.0f, interval);
        existing->repeat = repeat;
        existing->delay = std::max(0.0f, delay);
        existing->callback = std::move(callback);
        return;
    }
    Timer timer{target,
                std::move(key),
                std::move(callback),
                std::max(0.0f, interval),
                std::max(0.0f, delay),
                repeat,
                0,
                0.0,
                paused,
                false};
    (updating_ ? pendingTimers_ : timers_).push_back(std::move(timer));
}

void Scheduler::unschedule(Ref* target, const TimerKey& key) {
    for (Timer& timer : timers_) {
        if (timer.target == target && timer.key == key) timer.dead = true;
    }
    std::erase_if(pendingTimers_,
                  [&](const Timer& t) { return t.target == target && t.key == key; });
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const Ref* target, const TimerKey& key) const {
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const Timer& timer : *list) {
            if (!timer.dead && timer.target == target && timer.key == key) return true;
        }
    }
    return false;
}

void Scheduler::unscheduleTimersForTarget(const Ref* target) {
    for (Timer& timer : timers_) {
        if (timer.target == target) timer.dead = true;
    }
    std::erase_if(pendingTimers_, [&](const Timer& t) { return t.target == target; });
    if (!updating_) compact();
}

// Only compares the pointer and does not dereference it, so a target may call this from its own
// destructor.
void Scheduler::unscheduleAllForTarget(const Ref* target) {
    for (UpdateEntry& entry : updates_) {
        if (entry.target == target) entry.dead = true;
    }
    for (Timer& timer : timers_) {
        if (timer.target == target) timer.dead = true;
    }
    std::erase_if(pendingUpdates_, [&](const UpdateEntry& e) { return e.target == target; });
    std::erase_if(pendingTimers_, [&](const Timer& t) { return t.target == target; });
    if (!updating_) compact();
}

// This also withdraws the null-target update that steps the actions, which is why the director
// schedules it again after calling this in `reset`.
void Scheduler::unscheduleAll() {
    for (UpdateEntry& entry : updates_) entry.dead = true;
    for (Timer& timer : timers_) timer.dead = true;
    pendingUpdates_.clear();
    pendingTimers_.clear();
    if (!updating_) compact();
}

// The flag lives in each entry, not in a record per target: an entry scheduled later takes its own
// `paused` argument. Pausing from a callback also holds back entries the current walk has not
// reached.
void Scheduler::pauseTarget(const Ref* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry& entry : *list) {
            if (entry.target == target) entry.paused = true;
        }
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& timer : *list) {
            if (timer.target == target) timer.paused = true;
        }
    }
}

void Scheduler::resumeTarget(const Ref* target) {
    for (auto* list : {&updates_, &pendingUpdates_}) {
        for (UpdateEntry& entry : *list) {
            if (entry.target == target) entry.paused = false;
        }
    }
    for (auto* list : {&timers_, &pendingTimers_}) {
        for (Timer& timer : *list) {
            if (timer.target == target) timer.paused = false;
        }
    }
}

// The first live entry decides, updates before timers; a target without entries counts as not
// paused.
bool Scheduler::isTargetPaused(const Ref* target) const {
    for (const auto* list : {&updates_, &pendingUpdates_}) {
        for (const UpdateEntry& entry : *list) {
            if (!entry.dead && entry.target == target) return entry.paused;
        }
    }
    for (const auto* list : {&timers_, &pendingTimers_}) {
        for (const Timer& timer : *list) {
            if (!timer.dead && timer.target == target) return timer.paused;
        }
    }
    return false;
}

void Scheduler::fire(Timer& timer) {
    // The callback may destroy its own target (removing a node whose last
    // holder is its parent); keep it alive until the call has returned.
    RefPtr<Ref> keep(timer.target);
    const float elapsed = static_cast<float>(timer.elapsed);
    // Time past the due moment is handed to the callback, not carried over: with interval 0.5 and
    // frames of 0.2, the timer fires at 0.6 and counts from 0 again.
    timer.elapsed = 0;
    ++timer.timesFired;
    // With `repeat` 2, the third firing makes the count 3 > 2 and ends the timer. It is marked
    // before the call, so a callback that schedules the same key on its last firing gets a new
    // timer instead of changing this finished one.
    if (timer.repeat != kRepeatForever && timer.timesFired > timer.repeat) timer.dead = true;
    // Copied: the callback may reschedule the same key, replacing this one's.
    Callback callback = timer.callback;
    callback(elapsed);
}

void Scheduler::update(float dt) {
    updating_ = true;
    for (UpdateEntry& entry : updates_) {
        if (entry.dead || entry.paused) continue;
        RefPtr<Ref> keep(entry.target);
        Callback callback = entry.callback;
        callback(dt);
    }
    // Timers added meanwhile wait in the pending list, so the vector does not
    // reallocate under this loop.
    for (Timer& timer : timers_) {
        if (timer.dead || timer.paused) continue;
        timer.elapsed += dt;
        // Delay 2 with interval 0.5 is first due after 2 seconds, then after each further 0.5;
        // without a delay, the first is due after 0.5.
        const double due = timer.timesFired == 0 && timer.delay > 0 ? timer.delay : timer.interval;
        if (timeReached(timer.elapsed, due)) fire(timer);
    }
    updating_ = false;
    compact();
}

// Must not run while `update` walks the lists, since it erases from them and may reallocate them;
// callers test `updating_` first.
void Scheduler::compact() {
    std::erase_if(updates_, [](const UpdateEntry& e) { return e.dead; });
    std::erase_if(timers_, [](const Timer& t) { return t.dead; });
    for (UpdateEntry& entry : pendingUpdates_) insertUpdate(std::move(entry));
    pendingUpdates_.clear();
    for (Timer& timer : pendingTimers_) timers_.push_back(std::move(timer));
    pendingTimers_.clear();
}

}  // namespace engine
