#pragma once
// The tracing practice: the child traces 20 model characters one after
// another, each against its clock. Finger movements paint brush marks and
// walk a chain of checkpoints that can only be passed in writing order; the
// finish button judges the character by its chain, sends a thumbnail of the
// page to the panel at the left and brings in the next character. After the
// 20th the number of passed characters decides the score screen's result.
#include <array>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/writing/WritingFrame.h"

class MainGameScene : public WritingFrame {
public:
    static constexpr int kWordCount = 20;
    static constexpr int kCheckpointSlots = 35;

    static MainGameScene* create();
    static engine::Scene* scene();

    MainGameScene() : WritingFrame(tracingFrameProfile) {}
    bool init() override;
    const char* describe() const override { return "MainGameScene"; }
    int wordCount() const override { return kWordCount; }

    // The canvas and the brush (created once while the screen is built).
    void brushFunction();
    void groundImageAndBtn();
    void initWithWordSprite();
    void replaceWord() override;
    void finishWriteBtn() override;
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;

    // Tolerance of the checkpoint squares on this device, design units.
    static int checkpointTolerance();

    std::array<engine::RefPtr<engine::Sprite>, kWordCount> wordSprites;
    std::array<engine::Vec2, kCheckpointSlots> checkpoints{};
    std::array<int, kCheckpointSlots> chainFlags{};
    int chainCount = 0;
    int passedCount = 0;

protected:
    ~MainGameScene() override = default;
    int charactersPassed() const override { return passedCount; }

private:
    void loadCheckpoints(int index);
    void walkCheckpointChain(engine::Vec2 location);
    void showFeedback();
    void restartClock() override;
};
