#pragma once
// Walks the launched game to each screen as a child would (taps on the
// buttons by the picture they show), then lets it run. A tap on a button
// whose picture could not be loaded still lands where the button is meant
// to be, so a broken file never stops the walk itself.
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/Scenario.h"
#include "screens/menu/StyleTable.h"
#include "screens/puzzle/PinziScene.h"
#include "screens/puzzle/PuzzleTables.h"
#include "screens/results/ScoreView.h"
#include "screens/tracing/CharacterTable.h"

namespace broken {

enum class Screen {
    Splash,    // Android launch
    MainMenu,  // the others launch on iPhone, straight into the main menu
    About,
    ChapterMenu,
    Tracing,       // started, the first character traced well, finished, help page
    Calligraphy,   // the yan style, started, one stroke, finished, help page
    ScoreSuccess,  // five stars over an empty screen
    ScoreFailure,
    Lessons,            // explanation closed, the xin lesson started
    Puzzle,             // yan, easy, the first two pieces taken, finished, next
    TracingRun,         // all 20 characters, each traced a little further, to the score
    LessonsToTheEnd,    // every lesson's narration played to its prompt
    CalligraphyStyles,  // each of the other five styles opened, started and left
    IPadMainMenu,       // the main menu and the tracing sheet as the iPad shows them,
    IPadTracing,        // with its own pictures first
};

inline const char* screenName(Screen screen) {
    switch (screen) {
        case Screen::Splash:
            return "Splash";
        case Screen::MainMenu:
            return "MainMenu";
        case Screen::About:
            return "About";
        case Screen::ChapterMenu:
            return "ChapterMenu";
        case Screen::Tracing:
            return "Tracing";
        case Screen::Calligraphy:
            return "Calligraphy";
        case Screen::ScoreSuccess:
            return "ScoreSuccess";
        case Screen::ScoreFailure:
            return "ScoreFailure";
        case Screen::Lessons:
            return "Lessons";
        case Screen::Puzzle:
            return "Puzzle";
        case Screen::TracingRun:
            return "TracingRun";
        case Screen::LessonsToTheEnd:
            return "LessonsToTheEnd";
        case Screen::CalligraphyStyles:
            return "CalligraphyStyles";
        case Screen::IPadMainMenu:
            return "IPadMainMenu";
        case Screen::IPadTracing:
            return "IPadTracing";
    }
    return "?";
}

inline engine::DeviceProfile profileFor(Screen screen) {
    switch (screen) {
        case Screen::Splash:
            return engine::DeviceProfile::Android;
        case Screen::IPadMainMenu:
        case Screen::IPadTracing:
            return engine::DeviceProfile::iPad;
        default:
            return engine::DeviceProfile::iPhone;
    }
}

// Where the main menu's buttons and the overlays' buttons sit, found by
// picture; when the picture is the broken file, the tap goes to the centre of
// the first node that was meant to show it (a placeholder keeps its name).
inline void pressButton(hosts::headless::HeadlessHost& host, const std::string& picture) {
    if (engine::Node* node = host.findByPicture(picture)) host.tapNode(node);
    host.step(5);
}

// Twenty characters, character k traced through k of its checkpoints (so
// every feedback picture comes up), each finished once the clock runs.
inline void traceWholeRun(hosts::headless::HeadlessHost& host) {
    for (int index = 0; index < 20; ++index) {
        // The clock starts after the countdown, later after a reminder.
        hosts::headless::waitUntilWritable(host, 8 * 60);
        hosts::headless::traceCheckpoints(host, index, checkpointCountForIndex(index) * index / 19);
        pressButton(host, "MainGame/finish_btn_1.png");
    }
    host.advance(2.5);
}

inline void showScore(hosts::headless::HeadlessHost& host, bool success) {
    engine::Scene* scene = engine::Scene::create();
    ScoreView* score = ScoreView::create();
    if (success) {
        score->scoreStar5();
    } else {
        score->scoreFailureState();
    }
    scene->addChild(score, 10);
    engine::Director::instance().replaceScene(scene);
    host.step();
}

// The puzzle in one style (a row of kStyleTable): both levels, every
// character shown in turn with its first two pieces taken, so every picture
// of the style's folder is loaded.
inline void walkThroughPuzzleStyle(hosts::headless::HeadlessHost& host,
                                   const StyleIdentity& style) {
    host.step(2);
    pressButton(host, "comFiles/jianghuUp.png");
    pressButton(host, "comFiles/cancleUp.png");
    pressButton(host, std::string(style.buttonUp));
    for (const char* level : {"PinziGame/rongyiUp.png", "PinziGame/nanduUp.png"}) {
        pressButton(host, level);
        for (int character = 0; character < kPuzzleCharacters; ++character) {
            for (int piece = 1; piece <= 2; ++piece) {
                host.tapNode(host.findByTag(PinziScene::kPieceButtonTag + piece));
                host.step(5);
            }
            if (character + 1 < kPuzzleCharacters) pressButton(host, "PinziGame/nextUp.png");
        }
    }
}

// Walks there from the main menu (or the splash); the caller then runs the
// screen on.
inline void walkTo(hosts::headless::HeadlessHost& host, Screen screen) {
    host.step(2);
    switch (screen) {
        case Screen::Splash:
        case Screen::MainMenu:
        case Screen::IPadMainMenu:
            return;
        case Screen::About:
            pressButton(host, "comFiles/aboutUp.png");
            return;
        case Screen::ChapterMenu:
            pressButton(host, "comFiles/xieziUp.png");
            return;
        case Screen::Tracing:
        case Screen::IPadTracing:
        case Screen::Calligraphy:
            pressButton(host, "comFiles/xieziUp.png");
            pressButton(host,
                        screen == Screen::Calligraphy ? "comFiles/yzqUp.png" : "comFiles/xsUp.png");
            pressButton(host, "MainGame/start_up.png");
            host.step(150);
            if (screen != Screen::Calligraphy) {
                hosts::headless::traceCheckpoints(host, 0, checkpointCountForIndex(0));
            } else {
                host.drag({{470, 420}, {568, 330}, {660, 250}}, 900);
            }
            pressButton(host, "MainGame/finish_btn_1.png");
            host.step(60);
            pressButton(host, "MainGame/help_btn_1.png");
            pressButton(host, "AboutUs/help_back_1.png");
            return;
        case Screen::ScoreSuccess:
        case Screen::ScoreFailure:
            showScore(host, screen == Screen::ScoreSuccess);
            return;
        case Screen::Lessons:
            pressButton(host, "comFiles/jiangjieUp.png");
            pressButton(host, "comFiles/cancleUp.png");
            pressButton(host, "JiagouImage/xinUp.png");
            return;
        case Screen::TracingRun:
            pressButton(host, "comFiles/xieziUp.png");
            pressButton(host, "comFiles/xsUp.png");
            pressButton(host, "MainGame/start_up.png");
            traceWholeRun(host);
            return;
        case Screen::LessonsToTheEnd:
            pressButton(host, "comFiles/jiangjieUp.png");
            pressButton(host, "comFiles/cancleUp.png");
            for (const char* stem : {"xin", "fei", "ge", "shao", "ren"}) {
                pressButton(host, std::string("JiagouImage/") + stem + "Up.png");
                host.advance(70);
            }
            return;
        case Screen::CalligraphyStyles:
            for (const char* style :
                 {"comFiles/lgqUp.png", "comFiles/oyxUp.png", "comFiles/zmfUp.png",
                  "comFiles/cslUp.png", "comFiles/sjxUp.png"}) {
                pressButton(host, "comFiles/xieziUp.png");
                pressButton(host, style);
                pressButton(host, "MainGame/start_up.png");
                host.advance(1);
                pressButton(host, "MainGame/back_up.png");
                host.advance(1.5);
            }
            return;
        case Screen::Puzzle:
            pressButton(host, "comFiles/jianghuUp.png");
            pressButton(host, "comFiles/cancleUp.png");
            pressButton(host, "comFiles/yzqUp.png");
            pressButton(host, "PinziGame/rongyiUp.png");
            for (int piece = 1; piece <= 2; ++piece) {
                host.tapNode(host.findByTag(PinziScene::kPieceButtonTag + piece));
                host.step(5);
            }
            pressButton(host, "comFiles/finishUp.png");
            pressButton(host, "PinziGame/nextUp.png");
            return;
    }
}

}  // namespace broken
