#pragma once
// The about page: a looping slide show of five pictures over the common
// background and a back button. It claims every touch that begins (without
// swallowing it), so it reacts to nothing but its button.
#include "engine/runtime/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

class AboutView : public engine::Layer {
public:
    static constexpr int kTouchPriority = 1;

    static AboutView* create();
    static engine::Scene* scene();
    bool init() override;
    const char* describe() const override { return "AboutView"; }

    void xuanchuanAnimation();
    void backToMain();

    void registerWithTouchDispatcher() override;
    bool touchBegan(engine::Touch* touch) override;

protected:
    ~AboutView() override;
};
