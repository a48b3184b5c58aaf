#include "hosts/web/TouchTracker.h"

namespace engine::web {
namespace {
TouchEvent event(TouchPhase phase, int id, Vec2 point) { return {phase, id, point.x, point.y}; }
}  // namespace

void TouchTracker::began(int id, Vec2 point, std::vector<TouchEvent>& out) {
    if (isDown(id)) finish(TouchPhase::Ended, id, point, out);
    down_[id] = point;
    out.push_back(event(TouchPhase::Began, id, point));
}

void TouchTracker::moved(int id, Vec2 point, std::vector<TouchEvent>& out) {
    const auto finger = down_.find(id);
    if (finger == down_.end()) return;
    finger->second = point;
    out.push_back(event(TouchPhase::Moved, id, point));
}

void TouchTracker::ended(int id, Vec2 point, std::vector<TouchEvent>& out) {
    finish(TouchPhase::Ended, id, point, out);
}

void TouchTracker::cancelled(int id, Vec2 point, std::vector<TouchEvent>& out) {
    finish(TouchPhase::Cancelled, id, point, out);
}

void TouchTracker::cancelAll(std::vector<TouchEvent>& out) {
    for (const auto& [id, point] : down_) out.push_back(event(TouchPhase::Cancelled, id, point));
    down_.clear();
}

void TouchTracker::finish(TouchPhase phase, int id, Vec2 point, std::vector<TouchEvent>& out) {
    if (down_.erase(id) == 0) return;
    out.push_back(event(phase, id, point));
}

}  // namespace engine::web
