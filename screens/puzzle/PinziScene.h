#pragma once
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// Placeholder until this screen is built: an empty layer, so the screens
// that lead here link and navigate.
class PinziScene : public engine::Layer {
public:
    static PinziScene* create();
    static engine::Scene* scene();
};
