#pragma once
// The modal overlay of the writing screens: the start overlay, the pause
// overlay and the help page's background. While it exists the engine stands
// still (clocks, actions, updates); while it is on the stage it darkens the
// screen and swallows every touch not meant for a button above it.
#include "engine/runtime/Touch.h"
#include "engine/scene/LayerColor.h"

class PauseLayer : public engine::LayerColor {
public:
    // Buttons that must keep working over the overlay register below this.
    static constexpr int kTouchPriority = -129;

    // Pauses the engine at once: creating the overlay and adding it to a
    // screen always go together.
    static PauseLayer* create();
    bool init() override;
    const char* describe() const override { return "PauseLayer"; }

    void onEnter() override;
    // Resumes the engine, also when something resumed it in between.
    void onExit() override;
    bool touchBegan(engine::Touch* touch) override;

protected:
    ~PauseLayer() override = default;
};
