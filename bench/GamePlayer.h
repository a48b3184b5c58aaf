#pragma once
// The game launched on the headless host and played as a child plays it:
// buttons tapped by the picture they show, fingers writing on the sheets,
// the clock waited for. Every timed call times exactly the frames it runs,
// each split into its update and its drawing (the host draws on demand, so
// the drawing is asked for after each timed update).
#include <string>
#include <vector>

#include "bench/FrameTimes.h"
#include "engine/core/Geometry.h"
#include "engine/runtime/Director.h"
#include "hosts/headless/HeadlessHost.h"
#include "screens/writing/WritingFrame.h"

namespace bench {

class GamePlayer {
public:
    // A host with the surface of a device of `profile`; not launched yet.
    // Its frames run without the host's idle work (the frame rows judge a
    // frame's own work); the playthrough turns it on.
    explicit GamePlayer(engine::DeviceProfile profile);
    ~GamePlayer();
    GamePlayer(const GamePlayer&) = delete;
    GamePlayer& operator=(const GamePlayer&) = delete;

    // Through the app's native entries, on the generated resource tree.
    bool launch();
    // "1136x640": the design size the frames are drawn at.
    std::string sizeName() const;
    engine::Vec2 centre() const;

    void step(int frames = 1) { host.step(frames); }
    void advance(double seconds) { host.advance(seconds); }
    // Taps the shown node that shows `picture`; false (nothing sent) when none.
    bool tap(const std::string& picture);
    bool inTransition() const;
    // Steps until a layer of class `name` is shown and no transition runs;
    // false after `seconds`.
    bool waitFor(const std::string& name, double seconds = 10);

    // One frame run by `oneFrame` (a host call that steps once), timed.
    template <class Step>
    void timeFrame(FrameTimes& times, Step&& oneFrame) {
        const Clock::time_point start = Clock::now();
        oneFrame();
        const double update = millisecondsSince(start);
        const Clock::time_point drawStart = Clock::now();
        engine::Director::instance().drawScene();
        times.add(update, millisecondsSince(drawStart));
    }
    void timeFrames(FrameTimes& times, int frames);
    // Both frames of a tap on the node showing `picture`, or on `node`.
    bool timeTap(FrameTimes& times, const std::string& picture);
    bool timeTap(FrameTimes& times, const engine::Node* node);
    // Taps `picture` and steps until the scene change it starts is over: the
    // old scene released, no transition running. Every frame of it (a
    // transition's, or the one of an immediate switch) is timed into `times`
    // when given. False when nothing showed `picture` or nothing changed.
    bool changeScene(const std::string& picture, FrameTimes* times = nullptr);

    // ---- the writing screens -------------------------------------------------
    // The tracing or calligraphy sheet on stage, or null.
    WritingFrame* sheet() const;
    // Taps start and waits for the clock.
    bool startSheet();
    bool waitUntilWritable(double seconds = 6);
    // A finger going round on the sheet's mat (or the lesson grid) for
    // `frames` frames, about 500 units a second, timed into `times` when
    // given.
    void writeOnMat(FrameTimes* times, int frames);
    // The same in its three parts, for a finger that stays down between runs.
    void putFingerOnMat();
    void moveFingerOnMat(FrameTimes* times, int frames);
    void liftFingerFromMat();
    // Up to `count` strokes of 300 units across the middle, each in one
    // move, while `writable` takes touches; each move's time into
    // `moveTimes` when given.
    void fastStrokes(int count, const engine::Layer* writable, std::vector<double>* moveTimes);
    // The active character's whole checkpoint chain passed (tracing and
    // calligraphy alike), untimed.
    void passWholeChain();
    bool finish() { return tap("MainGame/finish_btn_1.png"); }
    // Every character left passed and finished, then the 2 s until the score
    // screen; false when the sheet stops taking strokes.
    bool writeRemainingCharacters();

    hosts::headless::HeadlessHost host;

private:
    void stroke(const std::vector<engine::Vec2>& points);
    engine::Vec2 onMat(float angle) const;
    float angle_ = 0;
};

}  // namespace bench
