#pragma once
// A full-screen node that can receive touches. Its origin is at its
// position; its size is the win size.
//
// Touch: setTouchEnabled(true) registers the layer while it is on the stage,
// as a multi-touch handler (priority 0, touchesBegan/Moved/... callbacks) by
// default, or with setTouchMode(TouchMode::OneByOne) as a claiming handler
// (touchBegan/... callbacks) at getTouchPriority(), swallowing. Subclasses
// may override registerWithTouchDispatcher to choose priority and swallowing.
#include "engine/runtime/TouchDelegate.h"
#include "engine/scene/Node.h"

namespace engine {

enum class TouchMode { AllAtOnce, OneByOne };

class Layer : public Node, public TouchDelegate {
public:
    static Layer* create();
    bool init() override;
    const char* describe() const override { return "Layer"; }

    void onEnter() override;
    void onExit() override;

    bool isTouchEnabled() const { return touchEnabled_; }
    void setTouchEnabled(bool enabled);
    TouchMode getTouchMode() const { return touchMode_; }
    void setTouchMode(TouchMode mode);
    int getTouchPriority() const { return touchPriority_; }
    void setTouchPriority(int priority);

    // Called on entering the stage while touch is enabled (and when touch is
    // enabled on the stage). The default registers as described above.
    virtual void registerWithTouchDispatcher();
    void unregisterWithTouchDispatcher();

protected:
    ~Layer() override = default;

private:
    void reregister();

    bool touchEnabled_ = false;
    TouchMode touchMode_ = TouchMode::AllAtOnce;
    int touchPriority_ = 0;
};

}  // namespace engine
