#pragma once
// The page's fingers and mouse as the engine's touch events. Browsers send
// moves for a mouse that hovers and may lose a finger's end when the page
// is hidden; the tracker passes on only what belongs to a finger that is
// down, and can lift every finger at once.
#include <map>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/platform/Platform.h"

namespace hosts::web {

class TouchTracker {
public:
    // The mouse is one more finger, with an id no touch identifier reaches
    // in practice (browsers count fingers from 0 or from small numbers).
    static constexpr int kMouseId = 1 << 24;

    // Points in design units. A Began for a finger already down first ends
    // the old touch there, so no handler is left holding it.
    void began(int id, engine::Vec2 point, std::vector<engine::TouchEvent>& out);
    void moved(int id, engine::Vec2 point, std::vector<engine::TouchEvent>& out);
    void ended(int id, engine::Vec2 point, std::vector<engine::TouchEvent>& out);
    void cancelled(int id, engine::Vec2 point, std::vector<engine::TouchEvent>& out);
    // Every finger down is cancelled where it last was (the page is hidden).
    void cancelAll(std::vector<engine::TouchEvent>& out);

    bool isDown(int id) const { return down_.count(id) != 0; }

private:
    void finish(engine::TouchPhase phase, int id, engine::Vec2 point,
                std::vector<engine::TouchEvent>& out);

    std::map<int, engine::Vec2> down_;
};

}  // namespace hosts::web
