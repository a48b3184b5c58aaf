/*
 * Ties touch registration to two conditions: touch is enabled and the layer is running. onEnter
 * and onExit cover stage changes, while the setters cover changes made on stage, and both sides go
 * through the same register and unregister pair. Mode and priority are plain stored values that
 * are read at the moment of registration.
 */
#include "engine/scene/Layer.h"

#include "engine/runtime/Director.h"

namespace engine {

Layer* Layer::create() { return createNode<Layer>(); }

bool Layer::init() {
    ignoreAnchorPointForPosition(true);
    setAnchorPoint({0.5f, 0.5f});
    setContentSize(Director::instance().getWinSize());
    return true;
}

void Layer::onEnter() {
    if (touchEnabled_) registerWithTouchDispatcher();
    Node::onEnter();
}

void Layer::onExit() {
    if (touchEnabled_) unregisterWithTouchDispatcher();
    Node::onExit();
}

void Layer::registerWithTouchDispatcher() {
    TouchDispatcher& dispatcher = Director::instance().getTouchDispatcher();
    if (touchMode_ == TouchMode::OneByOne) {
        dispatcher.addTargetedDelegate(this, touchPriority_, true);
    } else {
        dispatcher.addStandardDelegate(this, touchPriority_);
    }
}

void Layer::unregisterWithTouchDispatcher() {
    Director::instance().getTouchDispatcher().removeDelegate(this);
}

void Layer::reregister() {
    // Off stage or with touch off there is nothing to replace: onEnter or setTouchEnabled will
    // read the new values later.
    if (!isRunning() || !touchEnabled_) return;
    unregisterWithTouchDispatcher();
    registerWithTouchDispatcher();
}

void Layer::setTouchEnabled(bool enabled) {
    if (enabled == touchEnabled_) return;
    touchEnabled_ = enabled;
    // Off stage only the flag changes, and the next onEnter acts on it.
    if (!isRunning()) return;
    if (enabled) {
        registerWithTouchDispatcher();
    } else {
        unregisterWithTouchDispatcher();
    }
}

void Layer::setTouchMode(TouchMode mode) {
    if (mode == touchMode_) return;
    touchMode_ = mode;
    reregister();
}

void Layer::setTouchPriority(int priority) {
    if (priority == touchPriority_) return;
    touchPriority_ = priority;
    reregister();
}

}  // namespace engine
