/*
 * Carries browser touch and mouse callbacks to the director's event queue. Each callback converts
 * its points, runs them through the tracker into pending_, then flushes: the hold keeps back what
 * must wait and the rest is queued. A held run leaves by another way, when a new list of waiting
 * buttons no longer covers the button under the held point. The page is told through optional
 * Module hooks when a hold starts and when it ends.
 */
#include "hosts/web/WebInput.h"

#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/runtime/Director.h"
#include "hosts/shared/SceneQuery.h"
#include "hosts/web/WaitingButtons.h"

namespace hosts::web {

// Passes this as the user data that the static callbacks cast back, so the object must stay at the
// same address.
void WebInput::install() {
    constexpr const char* canvas = "#canvas";
    emscripten_set_touchstart_callback(canvas, this, false, &WebInput::onTouch);
    emscripten_set_touchmove_callback(canvas, this, false, &WebInput::onTouch);
    emscripten_set_touchend_callback(canvas, this, false, &WebInput::onTouch);
    emscripten_set_touchcancel_callback(canvas, this, false, &WebInput::onTouch);
    // Moves and the release are followed on the whole window, so a drag
    // that leaves the canvas still ends.
    emscripten_set_mousedown_callback(canvas, this, false, &WebInput::onMouse);
    emscripten_set_mousemove_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false,
                                      &WebInput::onMouse);
    emscripten_set_mouseup_callback(EMSCRIPTEN_EVENT_TARGET_WINDOW, this, false,
                                    &WebInput::onMouse);
}

void WebInput::cancelAll() {
    // The cancels go through flush like other events, so during a hold they are kept behind the
    // touch they end and reach the game in order.
    tracker_.cancelAll(pending_);
    flush();
}

void WebInput::send(engine::TouchPhase phase, int id, double cssX, double cssY) {
    // The callbacks sit on the canvas, so the backdrop beside it sends no
    // touch; a touch that began on the game is followed anywhere.
    if (phase == engine::TouchPhase::Began && !platform_.onCanvas(cssX, cssY)) return;
    const engine::Vec2 point = platform_.toDesign(cssX, cssY);
    switch (phase) {
        case engine::TouchPhase::Began:
            tracker_.began(id, point, pending_);
            break;
        case engine::TouchPhase::Moved:
            tracker_.moved(id, point, pending_);
            break;
        case engine::TouchPhase::Ended:
            tracker_.ended(id, point, pending_);
            break;
        case engine::TouchPhase::Cancelled:
            tracker_.cancelled(id, point, pending_);
            break;
    }
}

void WebInput::setWaitingButtons(std::vector<std::string> pictures) {
    waiting_ = std::move(pictures);
    // The held point is looked up again against the new list and the present stage. An empty
    // answer means the button there no longer waits, and the hold can end.
    if (!hold_.holding() ||
        !waitingButtonAt(hosts::stageRoot(), waiting_, hold_.heldAt()).empty()) {
        return;
    }
    // Queued directly, not through the filter, so the kept events go out as one run in their
    // original order.
    queue(hold_.release());
    EM_ASM({
        if (Module.bimoTouchReleased) Module.bimoTouchReleased();
    });
}

void WebInput::flush() {
    std::string button;
    const auto waiting = [&](engine::Vec2 point) {
        // Asked for each touch that begins while nothing is held. A non-empty answer starts the
        // hold and stops further questions, so after the filter button is non-empty only if a hold
        // began in this flush.
        button = waitingButtonAt(hosts::stageRoot(), waiting_, point);
        return !button.empty();
    };
    std::vector<engine::TouchEvent> passing;
    hold_.filter(pending_, waiting, passing);
    queue(passing);
    if (button.empty()) return;
    EM_ASM(
        {
            if (Module.bimoTouchHeld) Module.bimoTouchHeld(UTF8ToString($0));
        },
        button.c_str());
}

void WebInput::queue(const std::vector<engine::TouchEvent>& events) {
    engine::Director& director = engine::Director::instance();
    for (const engine::TouchEvent& event : events) director.queueTouchEvent(event);
    queued_ += events.size();
}

int WebInput::onTouch(int type, const EmscriptenTouchEvent* event, void* self) {
    auto& input = *static_cast<WebInput*>(self);
    engine::TouchPhase phase = engine::TouchPhase::Moved;
    if (type == EMSCRIPTEN_EVENT_TOUCHSTART) phase = engine::TouchPhase::Began;
    if (type == EMSCRIPTEN_EVENT_TOUCHEND) phase = engine::TouchPhase::Ended;
    if (type == EMSCRIPTEN_EVENT_TOUCHCANCEL) phase = engine::TouchPhase::Cancelled;
    for (int i = 0; i < event->numTouches; ++i) {
        const EmscriptenTouchPoint& touch = event->touches[i];
        // The list also carries fingers that did not change in this event; sending those would
        // repeat their moves or end them wrongly.
        if (!touch.isChanged) continue;
        input.send(phase, static_cast<int>(touch.identifier), touch.clientX, touch.clientY);
    }
    input.flush();
    return true;
}

int WebInput::onMouse(int type, const EmscriptenMouseEvent* event, void* self) {
    auto& input = *static_cast<WebInput*>(self);
    const int id = TouchTracker::kMouseId;
    // Only the main button counts as a finger. Moves are exempt, as their button field does not
    // describe a press.
    if (event->button != 0 && type != EMSCRIPTEN_EVENT_MOUSEMOVE) return false;
    // A hovering mouse, or a release whose press was not on the game, is left to the page:
    // returning false keeps its default action.
    if (type != EMSCRIPTEN_EVENT_MOUSEDOWN && !input.tracker_.isDown(id)) return false;
    engine::TouchPhase phase = engine::TouchPhase::Moved;
    if (type == EMSCRIPTEN_EVENT_MOUSEDOWN) phase = engine::TouchPhase::Began;
    if (type == EMSCRIPTEN_EVENT_MOUSEUP) phase = engine::TouchPhase::Ended;
    input.send(phase, id, event->clientX, event->clientY);
    input.flush();
    return true;
}

}  // namespace hosts::web
