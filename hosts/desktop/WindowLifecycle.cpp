/*
 * Reduces SDL's app and window events to single changes between background and foreground, with
 * background_ as the one state that onEvent() reads and sets through moveTo().
 */
#include "hosts/desktop/WindowLifecycle.h"

namespace hosts::desktop {

WindowLifecycle::Change WindowLifecycle::moveTo(bool background) {
    // Hidden followed by minimised gives ToBackground and then None, so the caller acts once.
    if (background == background_) return Change::None;
    background_ = background;
    return background ? Change::ToBackground : Change::ToForeground;
}

WindowLifecycle::Change WindowLifecycle::onEvent(const SDL_Event& event) {
    switch (event.type) {
        // What a phone-like system says of the whole app.
        case SDL_APP_DIDENTERBACKGROUND:
            return moveTo(true);
        case SDL_APP_DIDENTERFOREGROUND:
            return moveTo(false);
        case SDL_WINDOWEVENT:
            // Only the game's own window goes on to the second switch; app events have returned by
            // then.
            if (event.window.windowID == windowId_) break;
            return Change::None;
        default:
            return Change::None;
    }
    switch (event.window.event) {
        case SDL_WINDOWEVENT_MINIMIZED:
        case SDL_WINDOWEVENT_HIDDEN:
            return moveTo(true);
        case SDL_WINDOWEVENT_SHOWN:
        case SDL_WINDOWEVENT_RESTORED:
        case SDL_WINDOWEVENT_MAXIMIZED:
            return moveTo(false);
        default:
            return Change::None;
    }
}

}  // namespace hosts::desktop
