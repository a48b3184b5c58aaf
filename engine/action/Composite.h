#pragma once
// Actions made of actions: one after another, together, repeated, and the
// pause between them.
#include <type_traits>
#include <vector>

#include "engine/action/Action.h"
#include "engine/core/Ref.h"

namespace engine {

// Runs its actions one after another; each starts (capturing its start
// values) when the previous one ends. Duration: the sum.
class Sequence : public FiniteTimeAction {
public:
    // Null entries are skipped (so a trailing nullptr is harmless); null
    // when no action remains. Autoreleased.
    static Sequence* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    requires(sizeof...(A) > 0 && (std::is_convertible_v<A, FiniteTimeAction*> &&
                                  ...)) static Sequence* create(A... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }

    void startWithTarget(Node* target) override;
    // The reversed actions in reverse order; null if one has no reverse.
    FiniteTimeAction* reverse() const override;

protected:
    explicit Sequence(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    void advance(double seconds) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<double> starts_;
    std::size_t current_ = 0;
    bool currentStarted_ = false;
};

// Runs its actions at the same time. Duration: the longest.
class Spawn : public FiniteTimeAction {
public:
    static Spawn* create(const std::vector<FiniteTimeAction*>& actions);
    template <class... A>
    requires(sizeof...(A) > 0 && (std::is_convertible_v<A, FiniteTimeAction*> &&
                                  ...)) static Spawn* create(A... actions) {
        return create(std::vector<FiniteTimeAction*>{static_cast<FiniteTimeAction*>(actions)...});
    }

    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() const override;

protected:
    explicit Spawn(std::vector<RefPtr<FiniteTimeAction>> actions, float duration);
    void advance(double seconds) override;

private:
    std::vector<RefPtr<FiniteTimeAction>> actions_;
    std::vector<bool> done_;
};

// Runs `action` `times` times in a row. Null when `action` is null.
class Repeat : public FiniteTimeAction {
public:
    static Repeat* create(FiniteTimeAction* action, unsigned times);

    void startWithTarget(Node* target) override;
    FiniteTimeAction* reverse() const override;

protected:
    Repeat(FiniteTimeAction* action, unsigned times);
    void advance(double seconds) override;

private:
    RefPtr<FiniteTimeAction> action_;
    unsigned times_;
    unsigned loop_ = 0;
};

// Runs `action` again and again until stopped; never done.
class RepeatForever : public Action {
public:
    static RepeatForever* create(FiniteTimeAction* action);

    void startWithTarget(Node* target) override;
    void step(float dt) override;
    bool isDone() const override { return false; }

protected:
    explicit RepeatForever(FiniteTimeAction* action) : action_(action) {}

private:
    RefPtr<FiniteTimeAction> action_;
    double elapsed_ = 0;  // within the current round
};

// Waits `seconds`.
class DelayTime : public FiniteTimeAction {
public:
    static DelayTime* create(float seconds);
    FiniteTimeAction* reverse() const override { return create(getDuration()); }

protected:
    explicit DelayTime(float seconds) : FiniteTimeAction(seconds) {}
};

}  // namespace engine
