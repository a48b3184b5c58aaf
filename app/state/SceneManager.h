#pragma once
// The sound switches and the toggle states the writing screens build their
// sound toggles from. Lives from first use until the process ends; every
// launch starts from the initial values (nothing is persisted).
#include "engine/core/Ref.h"

class SceneManager : public engine::Ref {
public:
    static SceneManager* getInstence();

    bool musicOn = true;
    bool effectsOn = true;
    // The switches as they stood when a writing screen last built its toggles:
    // they decide which toggle item stands for "on".
    bool musicToggleState = true;
    bool effectsToggleState = true;

private:
    SceneManager() = default;
};
