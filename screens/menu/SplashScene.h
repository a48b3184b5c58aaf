#pragma once
// The first screen on Android: one picture fades in, stays and fades out
// (4.6 s, no touch handling), then the main menu replaces it.
#include "engine/scene/Layer.h"

class SplashScene : public engine::Layer {
public:
    static SplashScene* create();
    bool init() override;
    const char* describe() const override { return "SplashScene"; }

    void loadLogo();
    void enterMainView();

protected:
    ~SplashScene() override = default;
};
