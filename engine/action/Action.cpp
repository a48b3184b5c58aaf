/*
 * Keeps a timed action's clock: starting resets it, and advanceTo() records the new time before
 * advance() turns it into progress for update().
 */
#include "engine/action/Action.h"

#include <algorithm>

#include "engine/core/Timing.h"

namespace engine {

void Action::startWithTarget(Node* target) { target_ = target; }

void Action::stop() {}

void FiniteTimeAction::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

bool FiniteTimeAction::isDone() const { return timeReached(elapsed_, duration_); }

void FiniteTimeAction::advanceTo(double seconds) {
    elapsed_ = seconds;
    advance(seconds);
}

void FiniteTimeAction::advance(double seconds) {
    // A zero duration ends here too, avoiding the division and still applying the end state.
    if (duration_ <= 0 || timeReached(seconds, duration_)) {
        update(1.0f);
        return;
    }
    update(static_cast<float>(std::clamp(seconds / duration_, 0.0, 1.0)));
}

void FiniteTimeAction::update(float) {}

}  // namespace engine
