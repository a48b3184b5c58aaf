/*
 * Plays the game on a headless host for the benchmarks, by taps, waits and strokes, and records
 * frame times where the caller passes a place for them. A tracing run goes from launch() through
 * changeScene() to the sheet, then startSheet(), then the writing calls. The state of the stage is
 * read from the one Director and from the host's searches by class or picture. angle_ carries the
 * finger's place on the mat from one call to the next.
 */
#include "bench/GamePlayer.h"

#include <cmath>
#include <cstdio>

#include "app/state/GameState.h"
#include "engine/scene/Transition.h"
#include "hosts/headless/GameLaunch.h"
#include "hosts/headless/Scenario.h"
#include "hosts/shared/SceneQuery.h"
#include "screens/calligraphy/AddWordScene.h"
#include "screens/tracing/CharacterTable.h"
#include "screens/tracing/MainGameScene.h"

namespace bench {

using engine::Vec2;

GamePlayer::GamePlayer(engine::DeviceProfile profile)
    : host(profile, hosts::headless::surfaceFor(profile)) {
    host.setIdlePieces(0);
    // A fixed seed makes the drand48 family give the same numbers in each run, so runs can be
    // compared.
    srand48(7);
}

// The game's singletons outlive the host, so the next player in this process would otherwise
// inherit the chosen style and the sound switches.
GamePlayer::~GamePlayer() { resetGameState(); }

bool GamePlayer::launch() { return hosts::headless::launchGame(host, BIMO_RESOURCE_DIR); }

std::string GamePlayer::sizeName() const {
    const engine::Size win = engine::Director::instance().getWinSize();
    char text[32];
    std::snprintf(text, sizeof text, "%dx%d", static_cast<int>(win.width),
                  static_cast<int>(win.height));
    return text;
}

Vec2 GamePlayer::centre() const {
    const engine::Size win = engine::Director::instance().getWinSize();
    return {win.width / 2, win.height / 2};
}

bool GamePlayer::tap(const std::string& picture) {
    return hosts::headless::tapPicture(host, picture);
}

bool GamePlayer::inTransition() const {
    return dynamic_cast<engine::TransitionScene*>(engine::Director::instance().getRunningScene()) !=
           nullptr;
}

bool GamePlayer::waitFor(const std::string& name, double seconds) {
    // Time is counted in frames of 1/60 second, both ends included: 10 seconds give 601 looks, and
    // 0 seconds still give one.
    for (int frame = 0; frame <= seconds * 60; ++frame) {
        engine::Node* layer = host.findByClass(name);
        // Being on stage is not enough: during a fade, or with another scene already queued, a tap
        // could go to a screen that is about to be replaced.
        if (layer && hosts::isShown(layer) && !inTransition() &&
            !engine::Director::instance().getNextScene()) {
            return true;
        }
        host.step();
    }
    return false;
}

void GamePlayer::timeFrames(FrameTimes& times, int frames) {
    for (int i = 0; i < frames; ++i) timeFrame(times, [this] { host.step(); });
}

bool GamePlayer::timeTap(FrameTimes& times, const std::string& picture) {
    return timeTap(times, host.findByPicture(picture));
}

bool GamePlayer::timeTap(FrameTimes& times, const engine::Node* node) {
    // Also catches a picture that was not found, since the overload above passes the search result
    // on unchecked.
    if (!node || !hosts::isShown(node)) return false;
    // Computed once, so the release lands where the press did even if the press moves or resizes
    // the node.
    const Vec2 at = hosts::screenCentre(node);
    timeFrame(times, [&] { host.touchBegan(0, at); });
    timeFrame(times, [&] { host.touchEnded(0, at); });
    return true;
}

bool GamePlayer::changeScene(const std::string& picture, FrameTimes* times) {
    engine::Director& director = engine::Director::instance();
    engine::Scene* before = director.getRunningScene();
    if (!tap(picture)) return false;
    // The switch itself happens at the start of the next frame.
    for (int frame = 0; frame < 600; ++frame) {
        if (times) {
            timeFrame(*times, [this] { host.step(); });
        } else {
            host.step();
        }
        // During a fade the running scene is the transition itself, which already differs from
        // `before`; the second test waits until the new scene stands alone.
        if (director.getRunningScene() != before && !inTransition()) return true;
    }
    return false;
}

WritingFrame* GamePlayer::sheet() const { return hosts::headless::writingSheet(host); }

bool GamePlayer::startSheet() { return tap("MainGame/start_up.png") && waitUntilWritable(); }

bool GamePlayer::waitUntilWritable(double seconds) {
    // Rounds up to whole frames: 0.99 seconds are 59.4 frames and become 60.
    return hosts::headless::waitUntilWritable(host, static_cast<int>(std::ceil(seconds * 60)));
}

void GamePlayer::writeOnMat(FrameTimes* times, int frames) {
    putFingerOnMat();
    moveFingerOnMat(times, frames);
    liftFingerFromMat();
}

// A figure of eight over the middle of the mat.
Vec2 GamePlayer::onMat(float angle) const {
    // The vertical sine runs twice as fast as the horizontal one, which crosses the path in the
    // middle. Angle 0 is the centre, a quarter turn is 150 to the right at centre height, and the
    // path never leaves 150 by 110 around the centre.
    return centre() + Vec2{150 * std::sin(angle), 110 * std::sin(2 * angle)};
}

void GamePlayer::putFingerOnMat() { host.touchBegan(0, onMat(angle_)); }

void GamePlayer::moveFingerOnMat(FrameTimes* times, int frames) {
    for (int i = 0; i < frames; ++i) {
        // A whole figure takes about 157 moves (2 pi / 0.04). The angle is not reset between
        // strokes, so the next one starts where this one ended.
        angle_ += 0.04f;
        const Vec2 to = onMat(angle_);
        if (times) {
            timeFrame(*times, [&] { host.touchMoved(0, to); });
        } else {
            host.touchMoved(0, to);
        }
    }
}

void GamePlayer::liftFingerFromMat() { host.touchEnded(0, onMat(angle_)); }

void GamePlayer::fastStrokes(int count, const engine::Layer* writable,
                             std::vector<double>* moveTimes) {
    const Vec2 a = centre() + Vec2{-150, 20};
    const Vec2 b = centre() + Vec2{150, 20};
    // Asked again before each stroke, so the strokes stop as soon as the layer no longer takes
    // touches.
    for (int i = 0; i < count && writable->isTouchEnabled(); ++i) {
        // Even strokes run to the right and odd ones back to the left, each starting where the
        // last one ended.
        const Vec2 from = i % 2 ? b : a, to = i % 2 ? a : b;
        host.touchBegan(0, from);
        // Only the long move is timed; the press and the release stay outside the sample.
        const Clock::time_point start = Clock::now();
        host.touchMoved(0, to);
        if (moveTimes) moveTimes->push_back(millisecondsSince(start));
        host.touchEnded(0, to);
    }
}

void GamePlayer::stroke(const std::vector<Vec2>& points) {
    if (points.empty()) return;
    host.touchBegan(0, points.front());
    for (const Vec2& p : points) host.touchMoved(0, p);
    host.touchEnded(0, points.back());
}

void GamePlayer::passWholeChain() {
    // The tracing sheet gets one continuous stroke along the path for its current character; the
    // calligraphy sheet below gets a separate short stroke for each checkpoint of its map.
    if (auto* tracing = dynamic_cast<MainGameScene*>(sheet())) {
        const int index = tracing->wordIndex;
        stroke(hosts::headless::checkpointPath(index, checkpointCountForIndex(index)));
        return;
    }
    auto* calligraphy = dynamic_cast<AddWordScene*>(sheet());
    if (!calligraphy) return;
    // One short move per checkpoint: its last stamp lands on it.
    for (const engine::ValueMap& object : calligraphy->checkpoints) {
        // The checkpoints are stored relative to the map, so its origin is added to get the point
        // to touch.
        const Vec2 p = calligraphy->mapOrigin + Vec2{static_cast<float>(object.at("x").asNumber()),
                                                     static_cast<float>(object.at("y").asNumber())};
        host.touchBegan(0, {p.x - 1, p.y});
        host.touchMoved(0, {p.x + 1, p.y});
        host.touchEnded(0, {p.x + 1, p.y});
    }
}

bool GamePlayer::writeRemainingCharacters() {
    // The sheet is looked up anew each round; when there is none, the loop ends and the result is
    // still true.
    while (sheet() && !sheet()->allWordsFinished()) {
        if (!waitUntilWritable()) return false;
        passWholeChain();
        if (!finish()) return false;
    }
    host.advance(2.1);
    return true;
}

}  // namespace bench
