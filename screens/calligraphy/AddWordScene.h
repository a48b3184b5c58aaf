#pragma once
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// Placeholder until this screen is built: an empty layer, so the screens
// that lead here link and navigate.
class AddWordScene : public engine::Layer {
public:
    static AddWordScene* create();
    static engine::Scene* scene();
};
