/*
 * Turns what a practice shows on the stage, and the touches made on it, into book entries, without
 * the practice taking part. beforeFrame collects touches into strokes and takes pictures of the
 * frame on screen; afterFrame compares the node tree with the last look at it and reads a finish
 * or a score from the difference. The two share sight_, the strokes and a few flags, so they are
 * to be called in turn, once each a frame. A sheet's character is stored as soon as its finish is
 * seen, a puzzle's one beforeFrame later.
 */
#include "hosts/book/ProgressRecorder.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "hosts/book/PagePicture.h"
#include "hosts/shared/SceneQuery.h"

namespace hosts::book {
namespace {

using engine::Node;
using engine::TouchEvent;
using engine::TouchPhase;

// A child writes a few thousand points a character; this bounds what a
// finger left on the glass (or a stuck mouse) can make the book keep.
constexpr std::size_t kMostPointsPerCharacter = 20000;
// The opacity the puzzle's finish gives its model.
constexpr std::uint8_t kShownModelOpacity = 100;
// Touches far off the sheet are not writing.
constexpr float kFarthest = 100000;

bool startsWith(const std::string& text, const char* prefix) { return text.rfind(prefix, 0) == 0; }

bool endsWith(const std::string& text, const char* suffix) {
    const std::size_t n = std::strlen(suffix);
    return text.size() >= n && text.compare(text.size() - n, n, suffix) == 0;
}

bool isDigits(const std::string& text) {
    return !text.empty() && std::all_of(text.begin(), text.end(),
                                        [](unsigned char c) { return std::isdigit(c) != 0; });
}

// "MainGame/w1.png" ... "MainGame/w5.png".
bool isGrade(const std::string& picture) {
    // Ten characters of prefix, one digit and four of suffix make 15; the length is tested first,
    // so index 10 exists.
    return picture.size() == 15 && startsWith(picture, "MainGame/w") &&
           std::isdigit(static_cast<unsigned char>(picture[10])) && endsWith(picture, ".png");
}

// The page thumbnails of the two sheets are registered under time stamps.
bool isThumbnail(const std::string& picture) {
    return startsWith(picture, "IMG") || startsWith(picture, "image-");
}

// The leading letters of a file name: "maobiWord/yan20.tmx" -> "yan".
std::string stemOf(const std::string& path) {
    std::size_t start = path.find_last_of('/');
    start = start == std::string::npos ? 0 : start + 1;
    std::size_t end = start;
    while (end < path.size() && std::isalpha(static_cast<unsigned char>(path[end]))) ++end;
    return path.substr(start, end - start);
}

// The number after "bi" in "PinziGame/yanPng/bi3_W.png".
int puzzleCharacter(const std::string& model) {
    // atoi stops at the underscore, so "/bi3_W.png" gives 3.
    const std::size_t at = model.rfind("/bi");
    if (at == std::string::npos) return 0;
    return std::atoi(model.c_str() + at + 3);
}

// "yan" from "PinziGame/yanPng/bi3_W.png".
std::string puzzleStyle(const std::string& model) {
    const std::size_t first = model.find('/');
    const std::size_t png = model.find("Png/", first);
    if (first == std::string::npos || png == std::string::npos) return {};
    // In the example the slash is at 9 and "Png/" at 13, so three characters from 10 on are the
    // style.
    return model.substr(first + 1, png - first - 1);
}

// Which pieces the puzzle's buttons show: components ("bu") or strokes ("bi").
void findLevel(const Node* node, int depth, std::string& level) {
    // Depth first, and the first match ends the search. A depth of 2 reaches the children's
    // grandchildren. The "_W.png" picture is passed over because it is the model, whose "Png/bi"
    // would make every puzzle look hard.
    for (const Node* child : node->getChildren()) {
        const std::string picture = child->picture();
        if (startsWith(picture, "PinziGame/") && !endsWith(picture, "_W.png")) {
            if (picture.find("Png/bu") != std::string::npos) level = "easy";
            if (picture.find("Png/bi") != std::string::npos) level = "hard";
            if (!level.empty()) return;
        }
        if (depth > 0) findLevel(child, depth - 1, level);
        if (!level.empty()) return;
    }
}

std::string localTime(std::time_t when) {
    std::tm parts{};
    localtime_r(&when, &parts);
    char text[32];
    std::strftime(text, sizeof text, "%Y-%m-%dT%H:%M:%S", &parts);
    return text;
}

}  // namespace

ProgressRecorder::ProgressRecorder(Store store, WallClock clock)
    : store_(std::move(store)), clock_(std::move(clock)) {}

// `shown` is asked for a frame only when a picture is wanted, and may give null; the entry then
// goes without its model.
void ProgressRecorder::beforeFrame(const std::vector<TouchEvent>& touches, double time,
                                   const ShownFrame& shown) {
    if (puzzlePending_) {
        // The frame after the finish shows the model under the child's pieces.
        puzzlePending_ = false;
        if (const engine::Image* frame = shown()) {
            pendingPuzzle_.model = pagePicture(*frame, sight_.mat);
        }
        store_(pendingPuzzle_);
        // Done before this frame's touches are tracked below, so that they count towards what
        // follows the finish.
        beginCharacter();
    }
    if (practice_ == Practice::None) return;
    for (const TouchEvent& touch : touches) {
        // Moves set this too. It makes afterFrame look again even when the children are the same,
        // since a change of visibility or opacity alters neither their number nor the last one.
        if (touch.phase != TouchPhase::Began) touchEnded_ = true;
        track(touch, time);
    }
    if (modelWanted_) {
        modelWanted_ = false;
        captureModel(shown);
    }
}

void ProgressRecorder::track(const TouchEvent& touch, double time) {
    if (!std::isfinite(touch.x) || !std::isfinite(touch.y) || std::fabs(touch.x) > kFarthest ||
        std::fabs(touch.y) > kFarthest) {
        return;
    }
    // Measured from the mat's corner: with the mat at (100, 50), a touch at (130, 80) is kept as
    // (30, 30). The time is still the caller's clock here.
    const StrokePoint at{static_cast<float>(time), touch.x - sight_.mat.origin.x,
                         touch.y - sight_.mat.origin.y};
    switch (touch.phase) {
        case TouchPhase::Began:
            // A stroke starts with its first move: taps on buttons are not writing.
            began_[touch.id] = at;
            // A stroke still open under this id is closed, so that an id used again starts a new
            // stroke.
            openStrokes_.erase(touch.id);
            return;
        case TouchPhase::Moved:
            // The limit holds back moves only. Ends still pass, so open strokes are closed, each
            // with one more point.
            if (points_ >= kMostPointsPerCharacter) return;
            if (!openStrokes_.count(touch.id)) {
                const auto start = began_.find(touch.id);
                if (start == began_.end()) return;
                // Negative means nothing written yet. Time counts from the touch going down, not
                // from its first move: down at 12.0 and moved at 12.3 gives points at 0 and 0.3. A
                // puzzle takes its model at the finish instead.
                if (firstTouch_ < 0) {
                    firstTouch_ = start->second.t;
                    modelWanted_ = practice_ != Practice::Puzzle && model_.empty();
                }
                // An index, because strokes_ may move its elements as it grows.
                openStrokes_[touch.id] = strokes_.size();
                StrokePoint down = start->second;
                // A second finger may have gone down before the one that moved first: 11.8 against
                // a first touch of 12.0 would be -0.2, and is held at 0.
                down.t = static_cast<float>(std::max(0.0, down.t - firstTouch_));
                strokes_.push_back({down});
                ++points_;
            }
            break;
        case TouchPhase::Ended:
        case TouchPhase::Cancelled:
            began_.erase(touch.id);
            // A tap that never moved leaves no stroke.
            if (!openStrokes_.count(touch.id)) return;
            break;
    }
    Stroke& stroke = strokes_[openStrokes_[touch.id]];
    stroke.push_back({static_cast<float>(time - firstTouch_), at.x, at.y});
    ++points_;
    if (touch.phase != TouchPhase::Moved) openStrokes_.erase(touch.id);
}

void ProgressRecorder::captureModel(const ShownFrame& shown) {
    if (const engine::Image* frame = shown()) model_ = pagePicture(*frame, sight_.mat);
}

void ProgressRecorder::afterFrame(Node* stage, double time) {
    const Node* layer = nullptr;
    Practice practice = Practice::None;
    if (stage) {
        for (const Node* child : stage->getChildren()) {
            const char* name = child->describe();
            if (std::strcmp(name, "MainGameScene") == 0) practice = Practice::Tracing;
            if (std::strcmp(name, "AddWordScene") == 0) practice = Practice::Calligraphy;
            if (std::strcmp(name, "PinziScene") == 0) practice = Practice::Puzzle;
            if (practice != Practice::None) {
                layer = child;
                break;
            }
        }
    }
    // An unfinished character is not stored; its strokes are cleared when a practice is next
    // entered.
    if (!layer) {
        practice_ = Practice::None;
        layer_ = nullptr;
        return;
    }
    // The first look at a layer only sets what later ones are compared with, so thumbnails already
    // there do not count as finishes.
    if (layer != layer_ || practice != practice_) {
        enter(layer, practice);
        return;
    }
    const auto& children = layer->getChildren();
    const Node* last = children.empty() ? nullptr : children.back();
    // Walking the tree is saved for frames where the children changed or a touch moved or ended.
    if (children.size() == childCount_ && last == lastChild_ && !touchEnded_) return;
    childCount_ = children.size();
    lastChild_ = last;
    touchEnded_ = false;

    // look overwrites sight_, so the old one is copied first. Thumbnails going from 3 to 4 are a
    // finish; from 4 to 0, a new sheet.
    const Sight before = sight_;
    look(layer);
    if (sight_.thumbnails < before.thumbnails) {
        // A fresh sheet where the last one stood.
        enter(layer, practice);
        return;
    }
    if (practice_ == Practice::Puzzle) {
        // A changed model means a new character and is tested first, so the finish is judged only
        // while the model stays the same.
        if (sight_.model != before.model) {
            beginCharacter();
        } else if (sight_.modelShown && !before.modelShown) {
            finishCharacter(before, sight_, time);
        }
    } else if (sight_.thumbnails > before.thumbnails) {
        finishCharacter(before, sight_, time);
    }
    // Comes after the finish, so a sheet's last character is stored ahead of the result. Only the
    // look in which the score appears stores it.
    if (sight_.score && !before.score) {
        BookEntry entry = started("score");
        entry.result = sight_.stars > 0 ? "stars" : (sight_.failure ? "failure" : "none");
        entry.stars = sight_.stars;
        store_(entry);
    }
}

void ProgressRecorder::enter(const Node* layer, Practice practice) {
    layer_ = layer;
    practice_ = practice;
    childCount_ = layer->getChildren().size();
    lastChild_ = childCount_ ? layer->getChildren().back() : nullptr;
    touchEnded_ = false;
    puzzlePending_ = false;
    // practice_ must be set and the old sight emptied before look, which reads the one and carries
    // parts of the other over.
    sight_ = {};
    look(layer);
    beginCharacter();
}

void ProgressRecorder::beginCharacter() {
    strokes_.clear();
    openStrokes_.clear();
    points_ = 0;
    firstTouch_ = -1;
    model_.clear();
    modelWanted_ = false;
}

void ProgressRecorder::look(const Node* layer) {
    // Counts and flags start from nothing at each look, or they would add up. The mat, character
    // and style are carried over for a look that finds no node to tell them.
    Sight now;
    now.mat = sight_.mat;
    now.character = sight_.character;
    now.style = sight_.style;
    for (const Node* child : layer->getChildren()) {
        if (std::strcmp(child->describe(), "ScoreView") == 0) {
            now.score = true;
            lookAtScore(child, now);
            continue;
        }
        if (std::strcmp(child->describe(), "TileMap") == 0) {
            now.style = stemOf(child->picture());
            int index = 0;
            for (const Node* tiles : child->getChildren()) {
                if (std::strcmp(tiles->describe(), "TileLayer") != 0) continue;
                // Counts tile layers only, from 1, so the third one visible gives character 3.
                // With several visible the last wins; with none the earlier character stays.
                ++index;
                if (tiles->isVisible()) now.character = index;
            }
            continue;
        }
        const std::string picture = child->picture();
        if (picture.empty()) continue;
        if (picture == "MainGame/matts.png") {
            now.mat = hosts::screenRect(child);
        } else if (isThumbnail(picture)) {
            ++now.thumbnails;
        } else if (picture == "MainGame/goodWord.png") {
            ++now.badges;
        } else if (isGrade(picture)) {
            ++now.grades;
            // The later child wins, so this is the last grade in child order.
            now.newestGrade = picture;
        } else if (practice_ == Practice::Tracing && endsWith(picture, ".png") &&
                   isDigits(picture.substr(0, picture.size() - 4))) {
            now.character = std::atoi(picture.c_str());
        } else if (practice_ == Practice::Puzzle && startsWith(picture, "PinziGame/") &&
                   endsWith(picture, "_W.png")) {
            now.model = picture;
            // The finish button sets the model to 100 of 255 and nothing else
            // does: the flash of a new character fades through on its own.
            now.modelShown = child->isVisible() && child->getOpacity() == kShownModelOpacity;
            now.character = puzzleCharacter(picture);
            now.style = puzzleStyle(picture);
        }
    }
    if (practice_ == Practice::Puzzle) findLevel(layer, 2, now.level);
    sight_ = now;
}

void ProgressRecorder::lookAtScore(const Node* score, Sight& now) const {
    for (const Node* child : score->getChildren()) {
        const std::string picture = child->picture();
        if (startsWith(picture, "star000")) ++now.stars;
        if (picture == "ScoreView/failure.png") now.failure = true;
    }
}

BookEntry ProgressRecorder::started(const char* kind) const {
    BookEntry entry;
    entry.kind = kind;
    entry.practice = practice_ == Practice::Tracing       ? "tracing"
                     : practice_ == Practice::Calligraphy ? "calligraphy"
                                                          : "puzzle";
    if (practice_ != Practice::Tracing) entry.style = sight_.style;
    // Read at the finish, so a puzzle's entry held for a frame still carries the right time.
    entry.at = localTime(clock_());
    return entry;
}

void ProgressRecorder::finishCharacter(const Sight& before, const Sight& now, double time) {
    BookEntry entry = started("character");
    // The sheet brings in the next character in the same frame as the
    // thumbnail of the last one; the puzzle's stays.
    entry.character = practice_ == Practice::Puzzle ? now.character : before.character;
    if (practice_ == Practice::Puzzle) {
        entry.style = now.style;
        entry.level = now.level;
    } else {
        entry.style = practice_ == Practice::Calligraphy ? before.style : "";
        // Grades of earlier characters can still be on the sheet, so a grade or badge counts only
        // when its number has risen since the last look.
        if (now.grades > before.grades) entry.grade = now.newestGrade;
        entry.badge = now.badges > before.badges;
    }
    // Zero when nothing was written, as firstTouch_ is then no time at all.
    entry.seconds = firstTouch_ < 0 ? 0 : time - firstTouch_;
    entry.area = now.mat.size;
    entry.strokes = std::move(strokes_);
    entry.model = model_;
    if (practice_ == Practice::Puzzle) {
        // Held back for its picture. The next beforeFrame adds that, stores the entry and calls
        // beginCharacter, which is why this branch returns without doing so.
        pendingPuzzle_ = std::move(entry);
        puzzlePending_ = true;
        return;
    }
    store_(entry);
    beginCharacter();
}

}  // namespace hosts::book
