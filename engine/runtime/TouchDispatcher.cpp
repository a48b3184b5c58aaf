/*
 * Routes each touch event to the claiming handlers first and then, unless one of them swallowed
 * it, to the multi-touch handlers. handleTouch tracks the fingers that are down in down_ and
 * passes accepted events to dispatch, which counts its nesting in dispatching_. Callbacks may
 * register, withdraw or destroy handlers, so while that count is above zero the two lists keep
 * their size: withdrawn entries are only marked dead and new ones wait in pending_. When the
 * outermost dispatch finishes, compact drops the dead entries and files the waiting ones.
 */
#include "engine/runtime/TouchDispatcher.h"

#include <algorithm>

#include "engine/runtime/Director.h"

namespace engine {

// The derived object is already gone here, which is fine because removal only compares the pointer
// and calls nothing on it.
TouchDelegate::~TouchDelegate() { Director::instance().getTouchDispatcher().removeDelegate(this); }

namespace {

// Ascending priority number; the later registration first among equals.
bool servedBefore(int priority, std::uint64_t serial, int otherPriority,
                  std::uint64_t otherSerial) {
    return priority != otherPriority ? priority < otherPriority : serial > otherSerial;
}

// A handler may be destroyed by its own callback; when it is a Ref, keep it
// alive until the call has returned.
RefPtr<Ref> keepAlive(TouchDelegate* delegate) { return RefPtr<Ref>(dynamic_cast<Ref*>(delegate)); }

}  // namespace

void TouchDispatcher::addTargetedDelegate(TouchDelegate* delegate, int priority,
                                          bool swallowsTouches) {
    if (!delegate) return;
    // The old entry takes its claimed list with it, so a delegate that registers again gets no
    // more events for touches it had claimed.
    withdraw(delegate, true);
    add({delegate, priority, swallowsTouches, true, nextSerial_++});
}

void TouchDispatcher::addStandardDelegate(TouchDelegate* delegate, int priority) {
    if (!delegate) return;
    withdraw(delegate, false);
    add({delegate, priority, false, false, nextSerial_++});
}

void TouchDispatcher::add(Handler handler) {
    if (dispatching_ > 0) {
        pending_.push_back(std::move(handler));
        return;
    }
    std::vector<Handler>& list = handler.targeted ? targeted_ : standard_;
    // Inserts before the first entry the new one outranks. With priorities 0, 0, 5 in the list, a
    // new 0 goes to the front because its serial is higher, and a new 3 goes just before the 5.
    auto at = std::find_if(list.begin(), list.end(), [&](const Handler& existing) {
        return servedBefore(handler.priority, handler.serial, existing.priority, existing.serial);
    });
    list.insert(at, std::move(handler));
}

void TouchDispatcher::withdraw(TouchDelegate* delegate, bool targeted) {
    for (Handler& handler : targeted ? targeted_ : standard_) {
        if (handler.delegate == delegate) handler.dead = true;
    }
    // Dispatch loops never walk pending_, so its entries can be erased at once even in the middle
    // of a dispatch.
    std::erase_if(pending_, [&](const Handler& h) {
        return h.delegate == delegate && h.targeted == targeted;
    });
    if (dispatching_ == 0) compact();
}

void TouchDispatcher::removeDelegate(TouchDelegate* delegate) {
    for (auto* list : {&targeted_, &standard_}) {
        for (Handler& handler : *list) {
            if (handler.delegate == delegate) handler.dead = true;
        }
    }
    std::erase_if(pending_, [&](const Handler& h) { return h.delegate == delegate; });
    if (dispatching_ == 0) compact();
}

void TouchDispatcher::removeAllDelegates() {
    for (auto* list : {&targeted_, &standard_}) {
        for (Handler& handler : *list) handler.dead = true;
    }
    pending_.clear();
    if (dispatching_ == 0) compact();
}

bool TouchDispatcher::isRegistered(const TouchDelegate* delegate) const {
    for (const auto* list : {&targeted_, &standard_, &pending_}) {
        for (const Handler& handler : *list) {
            if (!handler.dead && handler.delegate == delegate) return true;
        }
    }
    return false;
}

void TouchDispatcher::handleTouch(TouchPhase phase, int id, Vec2 location) {
    if (!enabled_) return;
    auto found = down_.find(id);
    if (phase == TouchPhase::Began) {
        // A lift that arrives while dispatch is disabled is dropped, so a finger can still be
        // listed here when it starts again.
        if (found != down_.end()) {
            RefPtr<Touch> stale = found->second;
            down_.erase(found);
            dispatch(TouchPhase::Cancelled, stale.get());
        }
        RefPtr<Touch> touch(Touch::create(id, location));
        // Stored before the dispatch, so locationOf already finds the finger inside touchBegan.
        down_[id] = touch;
        dispatch(TouchPhase::Began, touch.get());
        return;
    }
    if (found == down_.end()) return;
    // This reference keeps the touch alive through the callbacks after down_ lets go of it.
    RefPtr<Touch> touch = found->second;
    if (phase == TouchPhase::Moved) {
        touch->moveTo(location);
    } else {
        touch->moveTo(location);
        // Erased before the dispatch, so during the end or cancel callbacks the finger no longer
        // counts as down.
        down_.erase(found);
    }
    dispatch(phase, touch.get());
}

std::optional<Vec2> TouchDispatcher::locationOf(int id) const {
    const auto found = down_.find(id);
    if (found == down_.end()) return std::nullopt;
    return found->second->getLocation();
}

void TouchDispatcher::cancelAllTouches() {
    std::vector<RefPtr<Touch>> touches;
    for (auto& [id, touch] : down_) touches.push_back(touch);
    // The map has no defined order; sorting by id makes the order of the cancels repeatable.
    std::sort(touches.begin(), touches.end(), [](const RefPtr<Touch>& a, const RefPtr<Touch>& b) {
        return a->getID() < b->getID();
    });
    // Cleared first, because callbacks may start touches or cancel again and would otherwise
    // change the map during the walk.
    down_.clear();
    for (RefPtr<Touch>& touch : touches) dispatch(TouchPhase::Cancelled, touch.get());
}

void TouchDispatcher::reset() {
    // dispatching_ is left alone, since reset may be called from a callback whose dispatch has yet
    // to count itself down.
    down_.clear();
    enabled_ = true;
    removeAllDelegates();
}

void TouchDispatcher::dispatch(TouchPhase phase, Touch* touch) {
    ++dispatching_;
    bool swallowed = false;
    dispatchTargeted(phase, touch, swallowed);
    if (!swallowed) dispatchStandard(phase, touch);
    // A callback can trigger another dispatch; only the outermost may compact, as the outer loops
    // still hold indexes and references into the lists.
    if (--dispatching_ == 0) compact();
}

void TouchDispatcher::dispatchTargeted(TouchPhase phase, Touch* touch, bool& swallowed) {
    // Registrations wait in pending_ during a dispatch, so this vector
    // neither grows nor shrinks here; withdrawn handlers are only marked.
    for (std::size_t i = 0; i < targeted_.size() && !swallowed; ++i) {
        Handler& handler = targeted_[i];
        if (handler.dead) continue;
        auto claim = std::find(handler.claimed.begin(), handler.claimed.end(), touch);
        const bool claimed = claim != handler.claimed.end();
        // Released at the end of this pass. If that destroys the delegate, its destructor marks
        // the entry dead while the list stays in place.
        RefPtr<Ref> keep = keepAlive(handler.delegate);
        switch (phase) {
            case TouchPhase::Began:
                if (handler.delegate->touchBegan(touch)) {
                    // A handler that withdrew itself inside touchBegan records no claim, yet its
                    // true result still swallows this event if it was registered to swallow.
                    if (!handler.dead) handler.claimed.push_back(touch);
                    swallowed = handler.swallows;
                }
                break;
            case TouchPhase::Moved:
                if (!claimed) break;
                handler.delegate->touchMoved(touch);
                swallowed = handler.swallows;
                break;
            case TouchPhase::Ended:
            case TouchPhase::Cancelled:
                if (!claimed) break;
                // Dropped before the callback, because a nested touch start could grow claimed and
                // invalidate the iterator.
                handler.claimed.erase(claim);
                if (phase == TouchPhase::Ended) {
                    handler.delegate->touchEnded(touch);
                } else {
                    handler.delegate->touchCancelled(touch);
                }
                swallowed = handler.swallows;
                break;
        }
    }
}

void TouchDispatcher::dispatchStandard(TouchPhase phase, Touch* touch) {
    const std::vector<Touch*> touches{touch};
    for (std::size_t i = 0; i < standard_.size(); ++i) {
        Handler& handler = standard_[i];
        // Checked on each pass, so a handler withdrawn by an earlier callback of this same event
        // is skipped.
        if (handler.dead) continue;
        RefPtr<Ref> keep = keepAlive(handler.delegate);
        switch (phase) {
            case TouchPhase::Began:
                handler.delegate->touchesBegan(touches);
                break;
            case TouchPhase::Moved:
                handler.delegate->touchesMoved(touches);
                break;
            case TouchPhase::Ended:
                handler.delegate->touchesEnded(touches);
                break;
            case TouchPhase::Cancelled:
                handler.delegate->touchesCancelled(touches);
                break;
        }
    }
}

void TouchDispatcher::compact() {
    std::erase_if(targeted_, [](const Handler& h) { return h.dead; });
    std::erase_if(standard_, [](const Handler& h) { return h.dead; });
    std::vector<Handler> pending;
    // Swapped out first so the loop walks a list that add cannot touch. The count is zero here, so
    // add files each entry directly, and the serial it got at registration still decides its place
    // among equals.
    pending.swap(pending_);
    for (Handler& handler : pending) add(std::move(handler));
}

}  // namespace engine
