#pragma once
// Playing the calligraphy sheet as a child would, through the headless host:
// the style's map chosen as the chapter menu chooses it, the start button,
// brush moves whose last stamp lands where a test wants it, the finish
// button, the clock, and what was shown and heard.
//
// Besides the six style maps, a small map of this folder's data is served
// as "fixture/grading.tmx": three characters with 20, 25 and no checkpoints.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "app/state/GameManage.h"
#include "engine/io/FileUtils.h"
#include "engine/runtime/Director.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/shared/SceneQuery.h"
#include "screens/calligraphy/AddWordScene.h"
#include "screens/menu/StyleMap.h"
#include "tests/screens/support/FileSources.h"
#include "tests/screens/support/ScreenStage.h"

namespace calligraphy_test {

using engine::Vec2;
using hosts::headless::HeadlessHost;

inline constexpr const char* kGradingMap = "fixture/grading.tmx";
inline constexpr int kYan = 1;

// The disk, except that "<root>/fixture/..." comes from this folder's data.
inline engine::FileSource diskWithFixtures() {
    const std::string prefix = std::string(BIMO_RESOURCE_DIR) + "/fixture/";
    return screens_test::redirectedDisk([prefix](const std::string& path) {
        if (path.rfind(prefix, 0) != 0) return path;
        return std::string(BIMO_TEST_DATA_DIR) + "/" + path.substr(prefix.size());
    });
}

// Playing a calligraphy sheet on stage in `host`, wherever it came from.
class SheetPlayer {
public:
    explicit SheetPlayer(HeadlessHost& stage) : host_(stage) {}

    AddWordScene* sheet() const {
        return dynamic_cast<AddWordScene*>(host_.findByClass("AddWordScene"));
    }

    engine::Node* shown(const std::string& picture) const { return host_.findByPicture(picture); }
    int count(const std::string& picture) const {
        return static_cast<int>(hosts::findAllByPicture(host_.root(), picture).size());
    }
    int countPrefix(const std::string& prefix) const {
        int n = 0;
        for (engine::Node* node : hosts::findAllByClass(host_.root(), "Sprite")) {
            n += node->picture().rfind(prefix, 0) == 0;
        }
        return n;
    }
    bool tap(const std::string& picture) {
        engine::Node* node = shown(picture);
        if (!node) return false;
        host_.tapNode(node);
        return true;
    }

    void start() {
        EXPECT_TRUE(tap("MainGame/start_up.png"));
        EXPECT_TRUE(waitUntilWritable());
    }
    // Steps until the sheet takes touches (its clock runs).
    bool waitUntilWritable(double seconds = 4) {
        for (int frame = 0; frame < seconds * 60; ++frame) {
            if (sheet()->isTouchEnabled()) return true;
            host_.step();
        }
        return sheet()->isTouchEnabled();
    }
    void finish() { EXPECT_TRUE(tap("MainGame/finish_btn_1.png")); }

    // One move from `from` to `to`, the finger put down at `from`.
    void move(Vec2 from, Vec2 to) {
        host_.touchBegan(0, from);
        host_.touchMoved(0, to);
        host_.touchEnded(0, to);
    }
    // A move of 2 units whose last stamp (the midpoint) is `b`, in layer
    // coordinates.
    void brushAt(Vec2 b) { move({b.x - 1, b.y}, {b.x + 1, b.y}); }

    // Checkpoint k (0-based) of the active character, in layer coordinates.
    Vec2 checkpoint(int k) const {
        const AddWordScene* s = sheet();
        const engine::ValueMap& object = s->checkpoints[static_cast<std::size_t>(k)];
        return {s->mapOrigin.x + static_cast<float>(object.at("x").asNumber()),
                s->mapOrigin.y + static_cast<float>(object.at("y").asNumber())};
    }
    // The brush through the first `hits` checkpoints, one move each.
    void passCheckpoints(int hits) {
        for (int k = 0; k < hits; ++k) brushAt(checkpoint(k));
    }
    // A stroke outside the mat: it counts as writing but reaches nothing.
    void scribble() { move({20, 20}, {30, 20}); }
    // Waits for the clock, passes `hits` checkpoints (scribbles for none)
    // and presses finish.
    void writeCharacter(int hits) {
        EXPECT_TRUE(waitUntilWritable());
        if (hits > 0) {
            passCheckpoints(hits);
        } else {
            scribble();
        }
        finish();
    }

    // Gold stars on the score screen, or -1 for the failure state.
    int resultShown() const {
        if (shown("ScoreView/failure.png")) return -1;
        return countPrefix("star000");
    }

private:
    HeadlessHost& host_;
};

// A sheet on its own: the stage (whose host comes first, so the player can
// stand on it), the resources with the fixture map, a silent sound backend
// and the sound switches on.
class CalligraphyHarness : public screens_test::ScreenStage, public SheetPlayer {
public:
    using SheetPlayer::tap;

    CalligraphyHarness() : SheetPlayer(host) {
        engine::FileUtils::instance().setFileSource(diskWithFixtures());
        srand48(7);
    }

    // A new sheet for `style` (1..6) with `map` (the style's own by
    // default), as the only scene, one frame in.
    AddWordScene* open(int style, const char* map = nullptr) {
        GameManage* game = GameManage::getInstence();
        game->selectedStyle = style;
        game->styleTileMap = map ? engine::TileMap::create(map) : loadStyleMap(style);
        EXPECT_TRUE(game->styleTileMap) << (map ? map : "style map");
        host.runScene(AddWordScene::scene());
        host.step();
        return sheet();
    }
};

}  // namespace calligraphy_test
