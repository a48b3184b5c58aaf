/*
 * Combines timed actions into one: in order, side by side, or repeated. Each composite holds
 * references to its children and drives them itself, calling startWithTarget(), then advanceTo()
 * until isDone(), then stop(). Time is handed on as seconds since the child's own start, capped at
 * its duration, so a long frame still brings a child exactly to its end.
 */
#include "engine/action/Composite.h"

#include <algorithm>

#include "engine/core/Timing.h"

namespace engine {
namespace {

// Takes a reference to each action and drops nulls, so a list of nulls counts as empty.
std::vector<RefPtr<FiniteTimeAction>> held(const std::vector<FiniteTimeAction*>& actions) {
    std::vector<RefPtr<FiniteTimeAction>> result;
    for (FiniteTimeAction* action : actions) {
        if (action) result.emplace_back(action);
    }
    return result;
}

// Reversed copies of `actions`, or empty when one of them has no reverse.
std::vector<FiniteTimeAction*> reversed(const std::vector<RefPtr<FiniteTimeAction>>& actions) {
    std::vector<FiniteTimeAction*> result;
    for (const auto& action : actions) {
        FiniteTimeAction* back = action->reverse();
        // One child without a reverse makes the whole composite irreversible; callers turn the
        // empty list into null.
        if (!back) return {};
        result.push_back(back);
    }
    return result;
}

}  // namespace

Sequence::Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : FiniteTimeAction(duration), actions_(std::move(actions)) {
    double start = 0;
    for (const auto& action : actions_) {
        // Durations 1, 0.5 and 2 give starts 0, 1 and 1.5.
        starts_.push_back(start);
        start += action->getDuration();
    }
}

Sequence* Sequence::create(const std::vector<FiniteTimeAction*>& actions) {
    auto list = held(actions);
    if (list.empty()) return nullptr;
    double total = 0;
    for (const auto& action : list) total += action->getDuration();
    return autoreleased(new Sequence(std::move(list), static_cast<float>(total)));
}

void Sequence::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // No child starts yet: each starts on its turn, so it captures the values its predecessor
    // left.
    current_ = 0;
    currentStarted_ = false;
}

void Sequence::advance(double seconds) {
    // One call may finish several children. With durations 1 and 0.5, a jump to 1.2 s ends the
    // first at 1, stops it, then starts the second and brings it to 0.2.
    while (current_ < actions_.size()) {
        FiniteTimeAction& action = *actions_[current_];
        const double start = starts_[current_];
        if (!currentStarted_) {
            if (!timeReached(seconds, start)) return;
            action.startWithTarget(getTarget());
            currentStarted_ = true;
        }
        action.advanceTo(std::clamp(seconds - start, 0.0, double(action.getDuration())));
        if (!action.isDone()) return;
        action.stop();
        ++current_;
        currentStarted_ = false;
    }
}

FiniteTimeAction* Sequence::reverse() const {
    std::vector<FiniteTimeAction*> back = reversed(actions_);
    if (back.empty()) return nullptr;
    // Both the children and their order are reversed, so the last change is undone first.
    std::reverse(back.begin(), back.end());
    return create(back);
}

Spawn::Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration)
    : FiniteTimeAction(duration), actions_(std::move(actions)), done_(actions_.size(), false) {}

Spawn* Spawn::create(const std::vector<FiniteTimeAction*>& actions) {
    auto list = held(actions);
    if (list.empty()) return nullptr;
    float longest = 0;
    // Lasts as long as its longest child.
    for (const auto& action : list) longest = std::max(longest, action->getDuration());
    return autoreleased(new Spawn(std::move(list), longest));
}

void Spawn::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // All children start together, before any has changed the node.
        actions_[i]->startWithTarget(target);
        done_[i] = false;
    }
}

void Spawn::advance(double seconds) {
    for (std::size_t i = 0; i < actions_.size(); ++i) {
        // A finished child is left alone, so its stop() runs once per start.
        if (done_[i]) continue;
        FiniteTimeAction& action = *actions_[i];
        action.advanceTo(std::min(seconds, double(action.getDuration())));
        if (action.isDone()) {
            action.stop();
            done_[i] = true;
        }
    }
}

FiniteTimeAction* Spawn::reverse() const {
    std::vector<FiniteTimeAction*> back = reversed(actions_);
    return back.empty() ? nullptr : create(back);
}

// Reads the action's duration straight away, so create() must rule out null first.
Repeat::Repeat(FiniteTimeAction* action, unsigned times)
    : FiniteTimeAction(static_cast<float>(double(action->getDuration()) * times)),
      action_(action),
      times_(times) {}

Repeat* Repeat::create(FiniteTimeAction* action, unsigned times) {
    if (!action) return nullptr;
    return autoreleased(new Repeat(action, times));
}

void Repeat::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    loop_ = 0;
    // With zero rounds the child is neither started nor, in advance(), stepped.
    if (times_ > 0) action_->startWithTarget(target);
}

void Repeat::advance(double seconds) {
    const double round = action_->getDuration();
    while (loop_ < times_) {
        // Time within the current round: for 2 s rounds, 5 s finishes two and puts the third at 1
        // s.
        const double local = seconds - loop_ * round;
        action_->advanceTo(std::clamp(local, 0.0, round));
        if (!action_->isDone()) return;
        action_->stop();
        // Restarts only if a round is left, so the child stays stopped after the last one.
        if (++loop_ < times_) action_->startWithTarget(getTarget());
    }
}

FiniteTimeAction* Repeat::reverse() const {
    FiniteTimeAction* back = action_->reverse();
    return back ? create(back, times_) : nullptr;
}

RepeatForever* RepeatForever::create(FiniteTimeAction* action) {
    if (!action) return nullptr;
    return autoreleased(new RepeatForever(action));
}

void RepeatForever::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
    action_->startWithTarget(target);
}

void RepeatForever::step(float dt) {
    const double round = action_->getDuration();
    elapsed_ += dt;
    if (round <= 0) {
        // An instant round runs once per frame rather than forever at once.
        action_->advanceTo(0);
        action_->stop();
        action_->startWithTarget(getTarget());
        elapsed_ = 0;
        return;
    }
    for (;;) {
        action_->advanceTo(std::min(elapsed_, round));
        if (!action_->isDone()) return;
        action_->stop();
        // The excess carries into the next round, so rounds don't drift with the frame rate: 2.3 s
        // of 1 s rounds plays two and leaves 0.3.
        elapsed_ = std::max(0.0, elapsed_ - round);
        action_->startWithTarget(getTarget());
        // With nothing left over, the restarted round waits for the next frame.
        if (elapsed_ <= kTimeTolerance) return;
    }
}

DelayTime* DelayTime::create(float seconds) { return autoreleased(new DelayTime(seconds)); }

}  // namespace engine
