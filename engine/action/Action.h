#pragma once
// Timed changes of a node. An action is run by a node (Node::runAction),
// which binds it to that node and hands it to the action manager; it is
// stepped every frame while its node is on the stage and the director is not
// paused, and released once done or stopped. One action object runs on one
// node at a time.
#include "engine/core/Ref.h"

namespace engine {

class Node;

class Action : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    // Binds to `target` (not retained: the node owns its running actions)
    // and captures the start values. A composite restarts its children
    // through this, so it also resets the action's clock.
    virtual void startWithTarget(Node* target);
    // Called once when the action completes (not when its node is cleaned up).
    virtual void stop();
    // Advances by `dt` seconds of frame time.
    virtual void step(float dt) = 0;
    virtual bool isDone() const = 0;

    Node* getTarget() const { return target_; }
    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }

protected:
    Action() = default;
    // A factory's last step: the new action's first reference goes to the
    // frame's pool, and the action comes back with its own type.
    template <class T>
    static T* autoreleased(T* action) {
        action->autorelease();
        return action;
    }

    Node* target_ = nullptr;

private:
    int tag_ = kInvalidTag;
};

// An action with a known duration in seconds, which composites can schedule.
class FiniteTimeAction : public Action {
public:
    float getDuration() const { return duration_; }
    // A new autoreleased action that undoes this one over the same duration,
    // or null when the action has no reverse.
    virtual FiniteTimeAction* reverse() const { return nullptr; }

    void startWithTarget(Node* target) override;
    void step(float dt) override { advanceTo(elapsed_ + dt); }
    // Done on the frame where the full duration has elapsed.
    bool isDone() const override;

    // Brings the action to `seconds` since its start (monotonic until the
    // next startWithTarget).
    void advanceTo(double seconds);

protected:
    explicit FiniteTimeAction(float duration) : duration_(duration < 0 ? 0 : duration) {}
    // Default: update(progress) with progress = seconds / duration in 0..1,
    // exactly 1 once the duration is reached. Composites override this.
    virtual void advance(double seconds);
    // Applies the state at `progress` (0 = start, 1 = end).
    virtual void update(float progress);

    double elapsed() const { return elapsed_; }

private:
    double elapsed_ = 0;
    float duration_;
};

}  // namespace engine
