#include "hosts/web/TouchHold.h"

namespace engine::web {

void TouchHold::filter(std::vector<TouchEvent>& events, const Waiting& waiting,
                       std::vector<TouchEvent>& out) {
    for (const TouchEvent& event : events) {
        if (!holding_ && event.phase == TouchPhase::Began && waiting({event.x, event.y})) {
            holding_ = true;
            heldAt_ = {event.x, event.y};
        }
        (holding_ ? kept_ : out).push_back(event);
    }
    events.clear();
}

std::vector<TouchEvent> TouchHold::release() {
    holding_ = false;
    std::vector<TouchEvent> kept;
    kept.swap(kept_);
    return kept;
}

}  // namespace engine::web
