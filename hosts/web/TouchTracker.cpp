/*
 * Keeps the last known point of each finger that is down and turns raw reports into touch events
 * appended to the caller's list.
 */
#include "hosts/web/TouchTracker.h"

namespace hosts::web {
namespace {
engine::TouchEvent event(engine::TouchPhase phase, int id, engine::Vec2 point) {
    return {phase, id, point.x, point.y};
}
}  // namespace

void TouchTracker::began(int id, engine::Vec2 point, std::vector<engine::TouchEvent>& out) {
    // The old touch must end before the new point is stored, since finish erases the finger's
    // entry.
    if (isDown(id)) finish(engine::TouchPhase::Ended, id, point, out);
    down_[id] = point;
    out.push_back(event(engine::TouchPhase::Began, id, point));
}

void TouchTracker::moved(int id, engine::Vec2 point, std::vector<engine::TouchEvent>& out) {
    const auto finger = down_.find(id);
    if (finger == down_.end()) return;
    // Remembered so that cancelAll can lift the finger where it last was.
    finger->second = point;
    out.push_back(event(engine::TouchPhase::Moved, id, point));
}

void TouchTracker::ended(int id, engine::Vec2 point, std::vector<engine::TouchEvent>& out) {
    finish(engine::TouchPhase::Ended, id, point, out);
}

void TouchTracker::cancelled(int id, engine::Vec2 point, std::vector<engine::TouchEvent>& out) {
    finish(engine::TouchPhase::Cancelled, id, point, out);
}

void TouchTracker::cancelAll(std::vector<engine::TouchEvent>& out) {
    for (const auto& [id, point] : down_)
        out.push_back(event(engine::TouchPhase::Cancelled, id, point));
    down_.clear();
}

void TouchTracker::finish(engine::TouchPhase phase, int id, engine::Vec2 point,
                          std::vector<engine::TouchEvent>& out) {
    // Erasing doubles as the check: a second end, or one for a finger never seen, emits nothing.
    if (down_.erase(id) == 0) return;
    out.push_back(event(phase, id, point));
}

}  // namespace hosts::web
