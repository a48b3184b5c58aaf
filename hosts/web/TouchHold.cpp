/*
 * Splits a stream of touch events into those that pass and those kept back from a held touch
 * onward.
 */
#include "hosts/web/TouchHold.h"

namespace hosts::web {

void TouchHold::filter(std::vector<engine::TouchEvent>& events, const Waiting& waiting,
                       std::vector<engine::TouchEvent>& out) {
    for (const engine::TouchEvent& event : events) {
        // While holding, the short circuit means waiting is not asked, so heldAt_ stays with the
        // first held touch.
        if (!holding_ && event.phase == engine::TouchPhase::Began && waiting({event.x, event.y})) {
            holding_ = true;
            heldAt_ = {event.x, event.y};
        }
        (holding_ ? kept_ : out).push_back(event);
    }
    events.clear();
}

std::vector<engine::TouchEvent> TouchHold::release() {
    holding_ = false;
    std::vector<engine::TouchEvent> kept;
    kept.swap(kept_);
    return kept;
}

}  // namespace hosts::web
