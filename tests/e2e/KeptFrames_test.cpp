// The director keeps each frame and draws only what changed since the last
// one. Through the busiest screens and every kind of scene change, each
// frame must equal the running scene drawn afresh, and so must a copy of
// the frames that a host brings up to date by the boxes reported changed.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/render/Canvas.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"
#include "screens/tracing/CharacterTable.h"
#include "screens/tracing/MainGameScene.h"
#include "tests/engine/render/TestPictures.h"
#include "tests/screens/menu/GameOnStage.h"

namespace e2e {
namespace {

using engine::DeviceProfile;
using engine::Vec2;

class Watcher : public GameOnStage {
public:
    explicit Watcher(DeviceProfile profile) : GameOnStage(profile) {}

    // `n` frames, each drawn and shown as a host draws and shows it; every
    // `every`-th one is compared with a fresh drawing of the whole scene.
    void frames(const std::string& what, int n, int every = 4) {
        engine::Director& director = engine::Director::instance();
        for (int k = 0; k < n; ++k) {
            host.step();
            director.drawScene();
            ASSERT_TRUE(shown.update(director.framebuffer())) << what << ", frame " << k;
            if (k % every != every - 1) continue;
            const engine::Image& kept = director.framebuffer().image();
            engine::Canvas fresh(kept.width, kept.height);
            drawAfresh(running(), fresh);
            ASSERT_EQ(firstDifference(kept, fresh.image()), "none") << what << ", frame " << k;
            ASSERT_EQ(firstDifference(shown.pixels, fresh.image()), "none")
                << what << ", the copy after frame " << k;
        }
    }
    void press(const std::string& picture) { ASSERT_TRUE(tapPicture(picture)) << picture; }

    MainGameScene* tracing() const { return find<MainGameScene>("MainGameScene"); }
    // One character traced along its checkpoints and finished, without
    // drawing; false when the sheet does not take strokes.
    bool traceCharacter() {
        if (!hosts::headless::waitUntilWritable(host)) return false;
        const int index = tracing()->wordIndex;
        hosts::headless::traceCheckpoints(host, index, checkpointCountForIndex(index));
        return tapPicture("MainGame/finish_btn_1.png");
    }

private:
    // Shown only by frames(): a copy that misses frames is copied whole.
    engine::testing::ShownCopy shown;
    // A cross-fade keeps pictures of its two scenes; afresh, it is the
    // out-scene with the in-scene faded over it.
    static void drawAfresh(engine::Scene* scene, engine::Canvas& canvas) {
        const engine::Rect all{0, 0, float(canvas.width()), float(canvas.height())};
        engine::Canvas in(canvas.width(), canvas.height());
        canvas.beginBatch();
        canvas.clear({0, 0, 0, 255});
        auto* fade = dynamic_cast<engine::TransitionFade*>(scene);
        if (!fade) {
            scene->visit(canvas, engine::Affine::identity());
        } else {
            if (fade->getOutScene()) fade->getOutScene()->visit(canvas, engine::Affine::identity());
            const float p = fade->getProgress();
            if (p > 0) {
                in.beginBatch();
                in.clear({0, 0, 0, 255});
                fade->getInScene()->visit(in, engine::Affine::identity());
                in.endBatch();
                canvas.drawImage(in.image(), true, all, engine::Affine::identity(), {p, p, p, p});
            }
        }
        canvas.endBatch();
    }
    static std::string firstDifference(const engine::Image& a, const engine::Image& b) {
        for (int y = 0; y < a.height; ++y) {
            for (int x = 0; x < a.width; ++x) {
                if (std::memcmp(a.row(y) + x * 4, b.row(y) + x * 4, 4) != 0) {
                    return "pixel " + std::to_string(x) + ", " + std::to_string(y);
                }
            }
        }
        return "none";
    }
};

class KeptFrames : public ::testing::TestWithParam<DeviceProfile> {};

TEST_P(KeptFrames, EqualFreshDrawingsFromTheMenuThroughAFinishedSheetAndBack) {
    Watcher game(GetParam());
    ASSERT_TRUE(game.launched);
    for (int frame = 0; frame < 600 && !game.find("MainView"); ++frame) game.host.step();
    game.frames("main menu with the fish", 20);
    game.press("comFiles/xieziUp.png");
    game.frames("chapter menu", 8);
    game.press("comFiles/xsUp.png");
    game.frames("tracing sheet coming in", 12);
    game.press("MainGame/start_up.png");
    ASSERT_TRUE(game.traceCharacter());
    game.frames("thumbnail flying, firework", 72, 8);
    for (int k = 1; k < 20; ++k) ASSERT_TRUE(game.traceCharacter()) << "character " << k + 1;
    game.host.advance(2.1);
    ASSERT_NE(game.find("ScoreView"), nullptr);
    game.frames("score screen: fireworks and rabbit", 60, 12);
    game.press("ScoreView/button/backHome_up.png");
    // A fade's first pictures go on from the frame on screen.
    game.frames("fade to the main menu, its first frames", 4, 1);
    game.frames("fade to the main menu", 52, 13);
    // The menu then goes on from the fade's picture of it.
    game.frames("fade to the main menu, its last frames and the menu after it", 8, 1);
    game.press("comFiles/aboutUp.png");
    game.frames("reveal of the about page", 64, 16);
    game.press("MainGame/back_up.png");
    game.frames("fade back from the about page, its first frames", 4, 1);
    game.frames("fade back from the about page", 84, 12);
    game.frames("fade back from the about page, its last frames and the menu after it", 8, 1);
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

INSTANTIATE_TEST_SUITE_P(Profiles, KeptFrames,
                         ::testing::Values(DeviceProfile::Android, DeviceProfile::iPad));

}  // namespace
}  // namespace e2e
