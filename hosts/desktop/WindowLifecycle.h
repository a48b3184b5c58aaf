#pragma once
// A window that cannot be seen is an app in the background: minimised or
// hidden sends the game to the background, shown or restored brings it
// back. SDL reports several events for one change (hidden and minimised,
// shown and restored and exposed), so only a change of state counts, and
// only of the game's own window (SDL opens hidden probe windows of its own).
#include <SDL2/SDL_events.h>

#include <cstdint>

namespace hosts::desktop {

class WindowLifecycle {
public:
    enum class Change { None, ToBackground, ToForeground };

    explicit WindowLifecycle(std::uint32_t windowId) : windowId_(windowId) {}

    // What `event` changes; None for events that change nothing.
    Change onEvent(const SDL_Event& event);
    bool inBackground() const { return background_; }

private:
    Change moveTo(bool background);
    std::uint32_t windowId_;
    bool background_ = false;
};

}  // namespace hosts::desktop
