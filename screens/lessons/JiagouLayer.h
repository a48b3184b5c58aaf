#pragma once
// The structure lessons: five characters, each explained by a narration
// while demonstration pictures on a writing grid change in step with it,
// then free finger writing on the grid.
//
// The pictures follow the narration by counting the frames during which it
// plays, against the lesson's cue table; a narration held by the system
// (the app in the background) holds the count, so the pictures stay in step.
#include <array>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/lessons/LessonTable.h"

class JiagouLayer : public engine::Layer {
public:
    static constexpr int kLessonMenuTag = 10;
    static constexpr int kClearMenuTag = 101;
    static constexpr int kPromptTag = 100;

    // Frames of background music counted since the last lesson start or
    // prompt; one count for the whole program.
    static float narrationFrames;

    static JiagouLayer* create();
    static engine::Scene* scene();
    bool init() override;
    const char* describe() const override { return "JiagouLayer"; }

    // Lesson buttons: xin, fei, ge, shao, ren.
    void playXin();
    void playFei();
    void playGe();
    void play1();
    void play2();
    void againWrite();
    void backPreScene();
    // One-shot timers: the end of a lesson, and the end of its prompt.
    void fadeLabel();
    void removeLabel();

    // The per-frame step of a demonstration.
    void update(float dt) override;
    // Free writing.
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;

    void initMenu();
    void initData();
    void brushFunction();

    engine::RefPtr<engine::Sprite> demoSprite;
    // By lesson number - 1; made afresh when that lesson starts, null for
    // lessons without one.
    std::array<engine::RefPtr<engine::Sprite>, kLessons.size()> frameOverlays;
    engine::Menu* lessonMenu = nullptr;  // children of the layer
    engine::Sprite* highlight = nullptr;
    engine::Sprite* gridSprite = nullptr;
    bool stepStarted = false;
    int lessonNumber = 0;
    engine::RefPtr<engine::RenderTexture> canvas;
    engine::RefPtr<engine::Sprite> brush;

protected:
    ~JiagouLayer() override;

private:
    void startLesson(int number);
    // Carries out the first cue of the running lesson at the current count, if any.
    void playCue();
};
