#pragma once
// The brush-calligraphy practice: the model characters of one classical
// style, one after another, each from a tile layer of the style's map and
// each with 50 seconds. The child writes over the model; the brush's passage
// through the character's checkpoints (the map's object group of the same
// position) in writing order grades it. The finish button grades, sends a
// thumbnail of the page to the strip at the left and brings the next
// character on 3 s later; the number of perfect characters decides the score
// screen's result.
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/io/PropertyList.h"
#include "engine/runtime/Touch.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/TileMap.h"
#include "screens/writing/WritingFrame.h"

// The checkpoint chain of the calligraphy sheet. Program-wide, as only one
// calligraphy screen exists at a time; each new screen sets both back to 1.
// 1-based number of the checkpoint to pass next (m + 1: chain complete).
extern int nextCheckpoint;
// 1-based step through the map's layers and object groups.
extern int nextLayer;

class AddWordScene : public WritingFrame {
public:
    static constexpr float kTimeLimit = 50.0f;
    static constexpr int kZhaoStyle = 4;

    static AddWordScene* create();
    static engine::Scene* scene();

    AddWordScene() : WritingFrame(calligraphyFrameProfile) {}
    bool init() override;
    const char* describe() const override { return "AddWordScene"; }
    // N, the number of tile layers of the style map.
    int wordCount() const override { return static_cast<int>(wordLayers.size()); }

    // ---- the checkpoint model ---------------------------------------------
    // Takes the style map over and shows its first character.
    void initTileData();
    // Layer coordinates to map coordinates (units from the map's corner).
    engine::Vec2 convertWorldToTiled(engine::Vec2 p) const;
    // Tests the brush's last stamp against checkpoint `nextCheckpoint` only.
    void sortWithPoint();
    // Shows the grade of the active character; counts a perfect one.
    void wordScore();

    // ---- the screen ------------------------------------------------------
    void brushFunction();
    void groundImageAndBtn();
    void touchesMoved(const std::vector<engine::Touch*>& touches) override;
    void finishWriteBtn() override;
    // Grades the character just finished and brings in the next one.
    void replaceWord() override;

    // ---- checkpoint model fields -------------------------------------------
    engine::RefPtr<engine::TileMap> tileMap;
    std::vector<engine::TileLayer*> wordLayers;  // children of tileMap
    std::vector<engine::ObjectGroup*> objectGroups;
    engine::RefPtr<engine::ObjectGroup> currentGroup;
    std::vector<engine::ValueMap> checkpoints;
    int checkpointCount = 0;
    int hitCount = 0;
    int perfectCount = 0;
    engine::Vec2 mapOrigin;

protected:
    ~AddWordScene() override = default;
    float perfectRatio() const override;

private:
    // Makes group `index` the active character's chain.
    void useGroup(std::size_t index);
    void advanceCharacter();
    void restartClock() override;
};
