#pragma once
// The main menu: a background with three fish that take turns swimming, and
// four buttons to the chapter menu, the structure lessons, the puzzle and
// the about page. Starts the menu music as the music switch says. Rebuilt
// on every return, and empties the texture cache when it goes.
#include <string>

#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

class MainView : public engine::Layer {
public:
    static MainView* create();
    static engine::Scene* scene();
    bool init() override;
    const char* describe() const override { return "MainView"; }

    void goToGame();
    void jiagouJiaoxue();
    void pinziGame();
    void goToAbout();

    // The fish ring: each step animates one fish and arms the next 2 s later.
    void rightAnimate(float dt);
    void leftAnimate(float dt);
    void bottomAnimate(float dt);

protected:
    ~MainView() override;

private:
    void initButtons();
    void initFish();
    void decideMusic();
    // Frames framePrefix + "1.png" .. "4.png".
    void fishTurn(engine::Sprite* fish, const std::string& framePrefix,
                  void (MainView::*next)(float));

    engine::Sprite* leftFish_ = nullptr;  // children of the layer
    engine::Sprite* rightFish_ = nullptr;
    engine::Sprite* bottomFish_ = nullptr;
};
