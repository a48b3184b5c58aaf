#pragma once
// The page's touches and mouse, through emscripten's html5 callbacks, as
// touch events in design units queued into the director. Handled events
// have their default prevented, so the page neither scrolls, zooms nor
// selects while a child writes. A tap on a button whose screen's files are
// still arriving is held until they are there (TouchHold.h).
#include <emscripten/html5.h>

#include <cstddef>
#include <string>
#include <vector>

#include "hosts/web/TouchHold.h"
#include "hosts/web/TouchTracker.h"
#include "hosts/web/WebPlatform.h"

namespace hosts::web {

class WebInput {
public:
    explicit WebInput(const WebPlatform& platform) : platform_(platform) {}
    WebInput(const WebInput&) = delete;
    WebInput& operator=(const WebInput&) = delete;

    // Registers the callbacks; the object must outlive the page.
    void install();
    // Lifts every finger (the page is hidden and will not see them end).
    void cancelAll();
    // Touch events handed to the director so far.
    std::size_t queuedEvents() const { return queued_; }
    // The pictures of the buttons whose screens need files not yet present
    // (the page tells each time a group arrives). A held tap whose button is
    // no longer among them goes to the game.
    void setWaitingButtons(std::vector<std::string> pictures);
    bool holding() const { return hold_.holding(); }

private:
    // A CSS pixel of the viewport.
    void send(engine::TouchPhase phase, int id, double cssX, double cssY);
    void flush();

    static int onTouch(int type, const EmscriptenTouchEvent* event, void* self);
    static int onMouse(int type, const EmscriptenMouseEvent* event, void* self);

    const WebPlatform& platform_;
    TouchTracker tracker_;
    void queue(const std::vector<engine::TouchEvent>& events);

    std::vector<engine::TouchEvent> pending_;
    std::size_t queued_ = 0;
    TouchHold hold_;
    std::vector<std::string> waiting_;
};

}  // namespace hosts::web
