/*
 * Ties the engine's pause to the overlay's life: init pauses it, leaving the stage resumes it, and
 * touches in between are claimed.
 */
#include "screens/writing/PauseLayer.h"

#include "engine/runtime/Director.h"

PauseLayer* PauseLayer::create() { return engine::createNode<PauseLayer>(); }

bool PauseLayer::init() {
    if (!initWithColor({0, 0, 0, 125})) return false;
    engine::Director::instance().pause();
    return true;
}

void PauseLayer::onEnter() {
    LayerColor::onEnter();
    engine::Director::instance().getTouchDispatcher().addTargetedDelegate(this, kTouchPriority,
                                                                          true);
}

void PauseLayer::onExit() {
    engine::Director::instance().getTouchDispatcher().removeDelegate(this);
    LayerColor::onExit();
    engine::Director::instance().resume();
}

// Claiming the touch, with swallowing requested in onEnter, keeps it from delegates of later
// priority.
bool PauseLayer::touchBegan(engine::Touch*) { return true; }
