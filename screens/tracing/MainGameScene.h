#pragma once
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"

// The tracing practice: the child traces 20 model characters against the clock.
class MainGameScene : public engine::Layer {
public:
    static MainGameScene* create();
    static engine::Scene* scene();
};
