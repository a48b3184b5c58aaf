/*
 * Carries out one-off effects through a flag: startWithTarget clears it, the first advance sets it
 * and calls perform, and later advances do nothing until the next start. The node effects look up
 * their target when they run and do nothing without one.
 */
#include "engine/action/Instant.h"

#include "engine/scene/Node.h"

namespace engine {

void InstantAction::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    performed_ = false;
}

void InstantAction::advance(double) {
    if (performed_) return;
    // Set before perform, so a callback that advances this action again cannot repeat the effect.
    performed_ = true;
    perform();
}

CallFunc* CallFunc::create(Ref* target, std::function<void()> fn) {
    return autoreleased(new CallFunc(target, std::move(fn)));
}

FiniteTimeAction* CallFunc::reverse() const {
    // The constructor sets hasTarget_ from its pointer, so the fields are copied afterwards. A
    // copy made once the target has died stays tied to it and calls nothing, instead of becoming a
    // callback that always runs.
    auto* copy = new CallFunc(nullptr, fn_);
    copy->target_ = target_;
    copy->hasTarget_ = hasTarget_;
    return autoreleased(copy);
}

void CallFunc::perform() {
    if (!fn_ || (hasTarget_ && !target_.get())) return;
    // The call may drop the target's last holder; it must outlive the call.
    RefPtr<Ref> keep(target_.get());
    fn_();
}

Show* Show::create() { return autoreleased(new Show()); }

FiniteTimeAction* Show::reverse() const { return Hide::create(); }

void Show::perform() {
    if (Node* node = getTarget()) node->setVisible(true);
}

Hide* Hide::create() { return autoreleased(new Hide()); }

void Hide::perform() {
    if (Node* node = getTarget()) node->setVisible(false);
}

RemoveSelf* RemoveSelf::create() { return autoreleased(new RemoveSelf()); }

void RemoveSelf::perform() {
    if (Node* node = getTarget()) node->removeFromParentAndCleanup(true);
}

}  // namespace engine
