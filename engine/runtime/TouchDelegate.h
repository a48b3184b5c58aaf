#pragma once
// What a touch handler implements. The same object may be registered as a
// claiming (one touch at a time) handler or as a multi-touch handler; it
// overrides the callbacks of the kind it registers as.
//
// Destroying a delegate withdraws its registration, so the dispatcher never
// calls a dead object, and an unparented handler that nobody holds simply
// stops receiving touches when it is released.
#include <vector>

namespace engine {

class Touch;

class TouchDelegate {
public:
    TouchDelegate() = default;
    TouchDelegate(const TouchDelegate&) = delete;
    TouchDelegate& operator=(const TouchDelegate&) = delete;

    // Claiming handlers: return true to claim the touch; a claimed touch's
    // moves, end and cancel then come to this handler.
    virtual bool touchBegan(Touch*) { return false; }
    virtual void touchMoved(Touch*) {}
    virtual void touchEnded(Touch*) {}
    virtual void touchCancelled(Touch*) {}

    // Multi-touch handlers: the touches of one event that no claiming
    // handler swallowed.
    virtual void touchesBegan(const std::vector<Touch*>&) {}
    virtual void touchesMoved(const std::vector<Touch*>&) {}
    virtual void touchesEnded(const std::vector<Touch*>&) {}
    virtual void touchesCancelled(const std::vector<Touch*>&) {}

protected:
    virtual ~TouchDelegate();
};

}  // namespace engine
