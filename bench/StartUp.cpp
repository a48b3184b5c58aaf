/*
 * Times two things in one device profile: a launch up to its first drawn frame, and the building
 * of each screen and overlay inside a game that is already running. A launch sample gets its own
 * GamePlayer, while the constructions share one and walk two tables of builder functions, emptying
 * the cache before each build. Overlays attach themselves to the running scene, so the main menu
 * goes on stage before their table is walked. Samples become rows through timedRow, and a failed
 * launch ends its half without adding rows.
 */
#include "bench/StartUp.h"

#include <cstdio>
#include <functional>
#include <memory>
#include <string>

#include "app/state/GameManage.h"
#include "bench/GamePlayer.h"
#include "engine/scene/Scene.h"
#include "screens/calligraphy/AddWordScene.h"
#include "screens/lessons/JiagouLayer.h"
#include "screens/menu/AboutView.h"
#include "screens/menu/MainView.h"
#include "screens/menu/SplashScene.h"
#include "screens/menu/StyleMap.h"
#include "screens/menu/ZhangjieLayer.h"
#include "screens/puzzle/PinziScene.h"
#include "screens/results/ScoreView.h"
#include "screens/tracing/MainGameScene.h"

namespace bench {
namespace {

// With 12 samples the 99th percentile falls on index 11 (0.99 * 11 = 10.89, rounded), so in these
// rows it equals the largest sample.
constexpr int kRepeats = 12;

engine::Scene* splashScene() {
    engine::Scene* scene = engine::Scene::create();
    scene->addChild(SplashScene::create());
    return scene;
}

// The style map is loaded inside this call, so its time counts in the row. The selected style and
// map stay set on GameManage afterwards; nothing here puts them back.
engine::Scene* calligraphyScene() {
    // What the chapter menu's style button does before the sheet is built.
    GameManage* game = GameManage::getInstence();
    game->selectedStyle = 1;
    game->styleTileMap = loadStyleMap(1);
    return AddWordScene::scene();
}

struct ScreenFactory {
    const char* what;
    std::function<engine::Scene*()> scene;
};

const ScreenFactory kScreens[] = {
    {"splash", splashScene},
    {"main menu", MainView::scene},
    {"tracing sheet", MainGameScene::scene},
    {"calligraphy sheet and its style map", calligraphyScene},
    {"lessons", JiagouLayer::scene},
    {"puzzle", PinziScene::scene},
    {"about page", AboutView::scene},
};

// Overlays built over the running main menu, as their screens build them.
struct OverlayFactory {
    const char* what;
    std::function<engine::Node*()> build;
};

const OverlayFactory kOverlays[] = {
    {"chapter menu",
     [] {
         auto* menu = new ZhangjieLayer();
         engine::Director::instance().getRunningScene()->addChild(menu, 1000);
         // Gives up the reference held since new. This has to follow addChild: from here on the
         // scene's hold keeps the menu alive for the calls below.
         menu->release();
         menu->initZJMenu();
         return static_cast<engine::Node*>(menu);
     }},
    {"score screen, five stars",
     [] {
         ScoreView* score = ScoreView::create();
         score->scoreStar5();
         engine::Director::instance().getRunningScene()->addChild(score, 10);
         return static_cast<engine::Node*>(score);
     }},
};

// The first sample is the process's first visit to the screen: it is held
// to the target too.
Row constructionRow(const std::string& what, const std::string& size,
                    const std::vector<double>& samples) {
    // The worst sample is held to the same limit as the median, so one slow build is enough to
    // miss: a first visit of 60 ms followed by eleven of 20 ms passes on the median and fails on
    // the maximum of 50.
    Row row = timedRow("start-up", "construct " + what, size, samples, kConstructionTargetMs);
    row.targetMax = kConstructionTargetMs;
    if (!samples.empty()) {
        char first[48];
        std::snprintf(first, sizeof first, "first visit %.3f ms", samples.front());
        row.note = first;
    }
    return row;
}

void launches(engine::DeviceProfile profile, std::vector<Row>& rows) {
    std::vector<double> samples;
    std::string size;
    for (int i = 0; i < kRepeats; ++i) {
        // Built before the clock starts and destroyed at the end of the turn, so neither its
        // set-up nor its tear-down is in the sample.
        GamePlayer player(profile);
        const Clock::time_point start = Clock::now();
        if (!player.launch()) return;
        player.step();
        engine::Director::instance().drawScene();
        samples.push_back(millisecondsSince(start));
        size = player.sizeName();
    }
    const bool splash = profile == engine::DeviceProfile::Android;
    rows.push_back(
        timedRow("start-up",
                 std::string("launch to first frame (") + (splash ? "splash" : "main menu") + ")",
                 size, samples, kLaunchTargetMs));
}

void constructions(engine::DeviceProfile profile, std::vector<Row>& rows) {
    GamePlayer player(profile);
    if (!player.launch()) return;
    engine::Director& director = engine::Director::instance();
    const std::string size = player.sizeName();
    for (const ScreenFactory& screen : kScreens) {
        std::vector<double> samples;
        for (int i = 0; i < kRepeats; ++i) {
            // Off the stage first: a picture still shown is not decoded
            // again, and the row times a screen built after another one.
            director.replaceScene(engine::Scene::create());
            player.step(2);
            director.purgeCachedData();
            // Only the builder is timed; clearing the stage, purging and showing the result stay
            // outside the clock.
            const Clock::time_point start = Clock::now();
            engine::Scene* scene = screen.scene();
            samples.push_back(millisecondsSince(start));
            director.replaceScene(scene);
            player.step(2);
        }
        rows.push_back(constructionRow(screen.what, size, samples));
    }
    director.replaceScene(MainView::scene());
    player.step(2);
    for (const OverlayFactory& overlay : kOverlays) {
        std::vector<double> samples;
        for (int i = 0; i < kRepeats; ++i) {
            // The main menu stays on stage here, so pictures it is still showing are not part of
            // an overlay's time.
            director.purgeCachedData();
            const Clock::time_point start = Clock::now();
            engine::Node* node = overlay.build();
            samples.push_back(millisecondsSince(start));
            player.step();
            // The overlay is taken off before the next turn, so each build starts over the bare
            // menu.
            node->removeFromParent();
            player.step();
        }
        rows.push_back(constructionRow(overlay.what, size, samples));
    }
}

}  // namespace

void benchStartUp(engine::DeviceProfile profile, std::vector<Row>& rows) {
    launches(profile, rows);
    constructions(profile, rows);
}

}  // namespace bench
