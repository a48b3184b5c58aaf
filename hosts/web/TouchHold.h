#pragma once
// The page loads the game's files in groups, in the background. A tap on a
// button whose screen needs a group that has not arrived would open that
// screen half-loaded, so such a touch is held: from it on, every touch event
// is kept, in order, until the files are there and the page releases them,
// and the game then sees the tap as the child made it. Touches elsewhere
// pass straight on.
#include <functional>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/platform/Platform.h"

namespace hosts::web {

class TouchHold {
public:
    // True when a touch beginning at `point` (design units) would open a
    // screen whose files are not all present.
    using Waiting = std::function<bool(engine::Vec2 point)>;

    // Moves the events of `events` that may pass, in order, to the end of
    // `out`; keeps the others. `events` is left empty.
    void filter(std::vector<engine::TouchEvent>& events, const Waiting& waiting,
                std::vector<engine::TouchEvent>& out);
    bool holding() const { return holding_; }
    // Where the held touch began, in design units (meaningful while holding).
    engine::Vec2 heldAt() const { return heldAt_; }
    // Everything kept, in order; touches pass again until the next hold.
    std::vector<engine::TouchEvent> release();

private:
    bool holding_ = false;
    engine::Vec2 heldAt_;
    std::vector<engine::TouchEvent> kept_;
};

}  // namespace hosts::web
