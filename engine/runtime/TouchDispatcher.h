#pragma once
// Delivers touch events to the registered handlers.
//
// Claiming handlers come first, in ascending priority number, the later
// registration first among equal numbers. A handler that claims a touch at
// its start receives that touch's moves, end and cancel; if it swallows, the
// touch goes no further. Multi-touch handlers come after all claiming ones
// (same ordering among themselves) with the touches nobody swallowed.
//
// Registering during a dispatch takes effect after it; withdrawing takes
// effect at once (the handler gets no further events, also not for touches
// it had claimed).
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/platform/Platform.h"
#include "engine/runtime/Touch.h"
#include "engine/runtime/TouchDelegate.h"

namespace engine {

class TouchDispatcher {
public:
    TouchDispatcher() = default;
    TouchDispatcher(const TouchDispatcher&) = delete;
    TouchDispatcher& operator=(const TouchDispatcher&) = delete;

    // Registers `delegate` (not retained) as a claiming handler. Registering a
    // delegate again replaces its earlier registration of the same kind (and
    // counts as the later one among equal priorities). One delegate may hold
    // one claiming and one multi-touch registration at the same time: a
    // layer that registered itself as a claiming handler keeps that
    // registration when entering the stage adds its multi-touch one.
    void addTargetedDelegate(TouchDelegate* delegate, int priority, bool swallowsTouches);
    void addStandardDelegate(TouchDelegate* delegate, int priority);
    // Withdraws every registration of `delegate`; unknown delegates are ignored.
    void removeDelegate(TouchDelegate* delegate);
    void removeAllDelegates();
    bool isRegistered(const TouchDelegate* delegate) const;

    // While disabled (during scene transitions) events are dropped.
    void setDispatchEvents(bool enabled) { enabled_ = enabled; }
    bool isDispatchEvents() const { return enabled_; }

    // One event of finger `id` at `location` (design units). A move, end or
    // cancel of a finger that is not down is ignored; a start of a finger
    // already down cancels the old touch first.
    void handleTouch(TouchPhase phase, int id, Vec2 location);
    // Where finger `id` is, while it is down.
    std::optional<Vec2> locationOf(int id) const;
    // True while a touch is being handed to the delegates.
    bool dispatching() const { return dispatching_ > 0; }
    // Cancels every touch that is down (the host lost its input).
    void cancelAllTouches();
    // Forgets every touch and registration without calling anyone.
    void reset();

private:
    struct Handler {
        TouchDelegate* delegate;
        int priority;
        bool swallows;
        bool targeted;
        std::uint64_t serial;
        bool dead = false;
        std::vector<Touch*> claimed;
    };

    void add(Handler handler);
    void withdraw(TouchDelegate* delegate, bool targeted);
    void dispatch(TouchPhase phase, Touch* touch);
    void dispatchTargeted(TouchPhase phase, Touch* touch, bool& swallowed);
    void dispatchStandard(TouchPhase phase, Touch* touch);
    void compact();

    std::vector<Handler> targeted_;  // kept in dispatch order
    std::vector<Handler> standard_;
    std::vector<Handler> pending_;
    std::unordered_map<int, RefPtr<Touch>> down_;
    std::uint64_t nextSerial_ = 0;
    int dispatching_ = 0;
    bool enabled_ = true;
};

}  // namespace engine
