#pragma once
// The result shown over a finished writing screen: a dimmed backdrop, a
// success panel with three to five stars and a jumping rabbit or a failure
// picture with a crying rabbit, fireworks on success, and two buttons:
// restart the same practice or go back to the main menu.
//
// The writing screen creates it, calls at most one result-state operation
// and adds it with z-order 10; nothing moves before it is on the stage.
// While shown it swallows every touch outside its buttons.
#include "engine/core/Ref.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class ScoreView : public engine::Layer {
public:
    static constexpr int kBlockingPriority = -128;
    static constexpr int kMenuPriority = -130;
    static constexpr unsigned kFireworkRepeats = 100;  // 101 bursts in all

    static ScoreView* create();
    bool init() override;
    const char* describe() const override { return "ScoreView"; }

    void scoreStar5();
    void scoreStar4();
    void scoreStar3();
    void scoreFailureState();

    void initScoreBg();
    void initMenu();
    void initSuccessLayer();
    // 0 <= n <= 5 gold stars over five empty slots.
    void starScoreCount(int n);
    void rabbitJump();
    void cryRabbitAction();
    void fireWorks();
    void reStartGame();
    void backToMainView();

    bool touchBegan(engine::Touch* touch) override;

    engine::RefPtr<engine::Sprite> successPanel;
    engine::Sprite* lastStar = nullptr;

protected:
    ~ScoreView() override = default;
};
