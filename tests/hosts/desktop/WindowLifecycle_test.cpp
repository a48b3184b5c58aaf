// Which window events send the game to the background and back: only
// changes of the game's own window's visibility count, each once.
#include "hosts/desktop/WindowLifecycle.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using hosts::desktop::WindowLifecycle;
using Change = WindowLifecycle::Change;

// Must differ from the 9 that stands for another window in the cases below.
constexpr Uint32 kGameWindow = 3;

SDL_Event windowEvent(SDL_WindowEventID what, Uint32 window = kGameWindow) {
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    event.window.windowID = window;
    return event;
}

// Sets no window id, yet the last case expects such an event to count: it concerns the whole app.
SDL_Event appEvent(Uint32 type) {
    SDL_Event event{};
    event.type = type;
    return event;
}

TEST(WindowLifecycle, VisibilityChangesAreReportedOnce) {
    // changes[i] is the answer expected to events[i]. Minimising brings MINIMIZED and then HIDDEN,
    // and only the first may report ToBackground; likewise SHOWN reports ToForeground, and
    // RESTORED and EXPOSED add nothing.
    const struct {
        const char* what;
        std::vector<SDL_Event> events;
        std::vector<Change> changes;
    } cases[] = {
        {"shown at start", {windowEvent(SDL_WINDOWEVENT_SHOWN)}, {Change::None}},
        {"minimised then restored",
         {windowEvent(SDL_WINDOWEVENT_MINIMIZED), windowEvent(SDL_WINDOWEVENT_HIDDEN),
          windowEvent(SDL_WINDOWEVENT_SHOWN), windowEvent(SDL_WINDOWEVENT_RESTORED),
          windowEvent(SDL_WINDOWEVENT_EXPOSED)},
         {Change::ToBackground, Change::None, Change::ToForeground, Change::None, Change::None}},
        {"hidden then maximised",
         {windowEvent(SDL_WINDOWEVENT_HIDDEN), windowEvent(SDL_WINDOWEVENT_MAXIMIZED)},
         {Change::ToBackground, Change::ToForeground}},
        {"focus and size are not visibility",
         {windowEvent(SDL_WINDOWEVENT_FOCUS_LOST), windowEvent(SDL_WINDOWEVENT_SIZE_CHANGED),
          windowEvent(SDL_WINDOWEVENT_LEAVE)},
         {Change::None, Change::None, Change::None}},
        {"another window hides",
         {windowEvent(SDL_WINDOWEVENT_HIDDEN, 9), windowEvent(SDL_WINDOWEVENT_SHOWN, 9)},
         {Change::None, Change::None}},
        {"the system moves the app",
         {appEvent(SDL_APP_DIDENTERBACKGROUND), windowEvent(SDL_WINDOWEVENT_MINIMIZED),
          appEvent(SDL_APP_DIDENTERFOREGROUND)},
         {Change::ToBackground, Change::None, Change::ToForeground}},
    };
    for (const auto& c : cases) {
        // A new object for each case, since answers depend on earlier events and must not carry
        // over.
        WindowLifecycle lifecycle(kGameWindow);
        // Stops the test on a mismatch, because the loop below uses one index for both lists and
        // could read past the end of `changes`.
        ASSERT_EQ(c.events.size(), c.changes.size()) << c.what;
        for (std::size_t i = 0; i < c.events.size(); ++i) {
            // The events go in strictly in order. A wrong answer does not end the loop, so the
            // later ones are still checked and named by index.
            EXPECT_EQ(lifecycle.onEvent(c.events[i]), c.changes[i]) << c.what << ", event " << i;
        }
    }
}

}  // namespace
