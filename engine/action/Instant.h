#pragma once
// Actions that happen at one moment: a callback, showing or hiding, and a
// node removing itself. Inside a sequence they happen when reached.
#include <functional>
#include <type_traits>

#include "engine/action/Action.h"
#include "engine/core/Ref.h"

namespace engine {

class InstantAction : public FiniteTimeAction {
public:
    void startWithTarget(Node* target) override;

protected:
    InstantAction() : FiniteTimeAction(0) {}
    void advance(double seconds) override;
    // The action's one effect, run once per start.
    virtual void perform() = 0;

private:
    bool performed_ = false;
};

// Calls a member function of a target object, or a function tied to one.
// The target is not retained (so a screen named by its child's action does
// not keep itself alive); when it is gone by then, nothing is called.
class CallFunc : public InstantAction {
public:
    // `fn` may be a member of a base class of the target's.
    template <class T, class C>
    static CallFunc* create(T* target, void (C::*fn)()) {
        static_assert(std::is_base_of_v<C, T>, "the callback is a member of the target");
        static_assert(std::is_base_of_v<Ref, T>, "the target is an engine object");
        return create(target, [target, fn] { (target->*fn)(); });
    }
    // `fn` runs if `target` still lives then (a null target: always).
    static CallFunc* create(Ref* target, std::function<void()> fn);
    FiniteTimeAction* reverse() const override;

protected:
    CallFunc(Ref* target, std::function<void()> fn)
        : target_(target), hasTarget_(target != nullptr), fn_(std::move(fn)) {}
    void perform() override;

private:
    WeakRef<Ref> target_;
    bool hasTarget_;
    std::function<void()> fn_;
};

class Show : public InstantAction {
public:
    static Show* create();
    FiniteTimeAction* reverse() const override;

protected:
    void perform() override;
};

class Hide : public InstantAction {
public:
    static Hide* create();
    FiniteTimeAction* reverse() const override { return Show::create(); }

protected:
    void perform() override;
};

// Removes the node from its parent, stopping its actions and timers.
class RemoveSelf : public InstantAction {
public:
    static RemoveSelf* create();

protected:
    void perform() override;
};

}  // namespace engine
