#pragma once
// Keeps the progress book while a child plays, without taking part in the
// game: it reads what the stage shows (as the scene dump does) and the
// touches the host already translated, and hands each finished character and
// each run's result to `store`. Nothing of the game is called or changed.
//
// What it recognises on stage: a writing sheet finishes a character when a
// new thumbnail of the page appears (its grade picture and badge appear in
// the same frame); the puzzle finishes one when its model is shown; a score
// screen over a sheet is a run's result.
#include <cstdint>
#include <ctime>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "hosts/book/BookEntry.h"
#include "hosts/shared/FrameObserver.h"

namespace hosts::book {

class ProgressRecorder : public hosts::FrameObserver {
public:
    using Store = std::function<void(const BookEntry&)>;
    // Seconds since the epoch, local time is taken from it.
    using WallClock = std::function<std::time_t()>;

    explicit ProgressRecorder(
        Store store, WallClock clock = [] { return std::time(nullptr); });

    void beforeFrame(const std::vector<engine::TouchEvent>& touches, double time,
                     const ShownFrame& shown) override;
    void afterFrame(engine::Node* stage, double time) override;

private:
    enum class Practice { None, Tracing, Calligraphy, Puzzle };
    // What the last look at the screen found.
    struct Sight {
        int thumbnails = 0;
        int badges = 0;
        int grades = 0;
        std::string newestGrade;
        int character = 0;
        std::string style;
        std::string level;
        std::string model;  // puzzle: the model picture's name
        bool modelShown = false;
        bool score = false;
        int stars = 0;
        bool failure = false;
        engine::Rect mat;
    };

    void enter(const engine::Node* layer, Practice practice);
    void look(const engine::Node* layer);
    void lookAtScore(const engine::Node* score, Sight& now) const;
    void finishCharacter(const Sight& before, const Sight& now, double time);
    void track(const engine::TouchEvent& touch, double time);
    void captureModel(const ShownFrame& shown);
    BookEntry started(const char* kind) const;
    void beginCharacter();

    Store store_;
    WallClock clock_;
    Practice practice_ = Practice::None;
    const engine::Node* layer_ = nullptr;  // compared, never followed
    std::size_t childCount_ = 0;
    const engine::Node* lastChild_ = nullptr;
    bool touchEnded_ = false;
    Sight sight_;

    // The character being written.
    std::vector<Stroke> strokes_;
    std::map<int, StrokePoint> began_;        // finger -> where it came down
    std::map<int, std::size_t> openStrokes_;  // finger -> stroke
    std::size_t points_ = 0;
    double firstTouch_ = -1;
    std::string model_;
    bool modelWanted_ = false;
    bool puzzlePending_ = false;
    BookEntry pendingPuzzle_;
};

}  // namespace hosts::book
