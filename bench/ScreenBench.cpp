#include "bench/ScreenBench.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "bench/GamePlayer.h"
#include "hosts/shared/SceneQuery.h"
#include "screens/lessons/LessonTable.h"
#include "screens/menu/StyleTable.h"
#include "screens/puzzle/PinziScene.h"
#include "screens/puzzle/PuzzleTables.h"

namespace bench {
namespace {

using engine::Vec2;

constexpr const char* kWritingButton = "comFiles/xieziUp.png";
constexpr const char* kLessonsButton = "comFiles/jiangjieUp.png";
constexpr const char* kPuzzleButton = "comFiles/jianghuUp.png";
constexpr const char* kAboutButton = "comFiles/aboutUp.png";
constexpr const char* kBackButton = "MainGame/back_up.png";
constexpr const char* kCancelButton = "comFiles/cancleUp.png";

// The liu style's 20th character has the most strokes of all.
constexpr int kLiu = 1;
constexpr int kMostPiecesCharacter = 19;
constexpr int kCutTrips = 12;

class ScreenRun {
public:
    ScreenRun(engine::DeviceProfile profile, std::vector<Row>& rows)
        : rows_(rows), player_(profile) {}

    void run() {
        if (!player_.launch()) return;
        size_ = player_.sizeName();
        splashAndMenus();
        tracing();
        calligraphy();
        lessons();
        puzzle();
        about();
    }

private:
    void frames(const std::string& what, const FrameTimes& times) {
        if (!times.empty()) rows_.push_back(frameRow("frame", what, size_, times));
    }
    void sceneChange(const std::string& what, const std::string& picture) {
        FrameTimes times;
        if (player_.changeScene(picture, &times)) frames("transition: " + what, times);
    }
    // A cut is a single frame, so it is timed over several trips from the
    // main menu to `scene` (its chooser closed) and back; false when a trip
    // fails. The last trip stays on the scene with its chooser open.
    bool cutFromMenu(const std::string& what, const std::string& picture, const char* scene) {
        FrameTimes times;
        for (int trip = 0; trip < kCutTrips; ++trip) {
            if (!player_.waitFor("MainView") || !player_.changeScene(picture, &times) ||
                !player_.waitFor(scene)) {
                return false;
            }
            if (trip + 1 < kCutTrips &&
                !(player_.tap(kCancelButton) && player_.changeScene(kBackButton, nullptr))) {
                return false;
            }
        }
        frames("transition: " + what, times);
        return true;
    }

    void splashAndMenus() {
        // A host prepares the main menu's pictures in the time the splash's
        // frames leave it, after presenting each: that work runs between
        // the timed frames here (the playthrough counts it in them).
        FrameTimes splash;
        while (player_.host.findByClass("SplashScene") && splash.total.size() < 600) {
            player_.timeFrames(splash, 1);
            player_.host.idle(hosts::headless::HeadlessHost::kIdlePiecesPerFrame);
        }
        if (!splash.empty()) {
            Row row = frameRow("frame", "splash", size_, splash);
            row.note = "the host's idle work between frames, untimed";
            rows_.push_back(row);
        }
        if (!player_.waitFor("MainView")) return;

        FrameTimes menu;
        // Three fish take 2 s turns.
        player_.timeFrames(menu, 6 * 60);
        frames("main menu with the fish", menu);

        if (!player_.tap(kWritingButton)) return;
        FrameTimes chapter;
        player_.timeFrames(chapter, 3 * 60);
        frames("chapter menu", chapter);
        player_.tap(kCancelButton);
    }

    // Moves of 300 units in one touch event, each stamped and tested; the
    // update of the frame that carries the move is timed.
    void fastStrokes(const std::string& screen, engine::Layer* writable) {
        std::vector<double> samples;
        player_.fastStrokes(120, writable, &samples);
        if (!samples.empty()) {
            rows_.push_back(timedRow("writing", "fast stroke, 300 units in one move: " + screen,
                                     size_, samples, kStrokeTargetMs));
        }
    }

    // Four characters passed; the finish press and the 2.5 s after it (the
    // thumbnail's flight and the firework) are timed.
    void finishes(const std::string& screen) {
        FrameTimes times;
        for (int i = 0; i < 4; ++i) {
            if (!player_.waitUntilWritable()) return;
            player_.passWholeChain();
            if (!player_.timeTap(times, "MainGame/finish_btn_1.png")) return;
            player_.timeFrames(times, 150);
        }
        frames(screen + " finish: thumbnail flying, firework", times);
    }

    void writingSheet(const std::string& screen) {
        if (!player_.startSheet()) return;
        fastStrokes(screen, player_.sheet());
        player_.finish();
        if (!player_.waitUntilWritable()) return;
        // The thumbnail's flight ends first: its frames are the finish's.
        player_.advance(2.5);
        FrameTimes writing;
        player_.writeOnMat(&writing, 7 * 60);
        frames(screen + " sheet while writing", writing);
        player_.finish();
        finishes(screen);
    }

    // A character written on for most of its 50 s without a finish: the ink
    // canvas fills with stamps, and every frame shows them.
    void longStretch() {
        if (!player_.waitUntilWritable()) return;
        player_.advance(2.5);
        FrameTimes writing;
        player_.writeOnMat(&writing, 40 * 60);
        frames("calligraphy sheet, 40 s of writing on one character", writing);
    }

    void tracing() {
        if (!player_.tap(kWritingButton) || !player_.tap(std::string(kTracingButtonUp)) ||
            !player_.waitFor("MainGameScene")) {
            return;
        }
        writingSheet("tracing");
        if (!player_.writeRemainingCharacters()) return;
        FrameTimes score;
        // Five stars: fireworks, the jumping rabbit, the shining light.
        player_.timeFrames(score, 10 * 60);
        frames("score screen: fireworks and rabbit", score);
        sceneChange("score screen > main menu (fade 1 s)", "ScoreView/button/backHome_up.png");
    }

    void calligraphy() {
        if (!player_.waitFor("MainView") || !player_.tap(kWritingButton) ||
            !player_.tap(std::string(kStyleTable[0].buttonUp)) ||
            !player_.waitFor("AddWordScene")) {
            return;
        }
        writingSheet("calligraphy");
        longStretch();
        sceneChange("calligraphy > main menu (fade 1 s)", kBackButton);
        // The tracing sheet's way back, once more from a fresh sheet.
        if (!player_.waitFor("MainView") || !player_.tap(kWritingButton) ||
            !player_.tap(std::string(kTracingButtonUp)) || !player_.waitFor("MainGameScene") ||
            !player_.startSheet()) {
            return;
        }
        sceneChange("tracing > main menu (fade 1 s)", kBackButton);
    }

    void lessons() {
        if (!cutFromMenu("main menu > lessons (cut)", kLessonsButton, "JiagouLayer") ||
            !player_.tap(kCancelButton)) {
            return;
        }
        if (!player_.tap(kLessons[0].buttonUp)) return;
        FrameTimes lesson;
        // The whole narration of the first lesson, to its last picture.
        const LessonCue& last = kLessons[0].cues[kLessons[0].cueCount - 1];
        player_.timeFrames(lesson, std::max(last.androidFrame, last.appleFrame) + 60);
        frames("lesson: narration and pictures", lesson);

        auto* layer = dynamic_cast<engine::Layer*>(player_.host.findByClass("JiagouLayer"));
        if (layer) fastStrokes("lesson", layer);
        FrameTimes writing;
        player_.writeOnMat(&writing, 5 * 60);
        frames("lesson: free writing", writing);
        sceneChange("lessons > main menu (cut)", kBackButton);
    }

    void puzzle() {
        if (!cutFromMenu("main menu > puzzle (cut)", kPuzzleButton, "PinziScene") ||
            !player_.tap(kCancelButton) || !player_.tap(std::string(kStyleTable[kLiu].buttonUp)) ||
            !player_.tap("PinziGame/nanduUp.png")) {
            return;
        }
        for (int i = 0; i < kMostPiecesCharacter; ++i) player_.tap("PinziGame/nextUp.png");
        FrameTimes growth;
        for (int d = 1; d <= kMostPieces; ++d) {
            player_.timeTap(growth, player_.host.findByTag(PinziScene::kPieceButtonTag + d));
        }
        // The pieces grow to full size in 2.4 s.
        player_.timeFrames(growth, 150);
        const std::size_t pieces = hosts::findAllByClass(player_.host.root(), "SpriteTouch").size();
        const std::string count = std::to_string(pieces) + " overlapping pieces";
        const Vec2 spot = player_.centre() + Vec2{-265, 0};

        std::vector<double> downs;
        for (int i = 0; i < 200; ++i) {
            const Clock::time_point start = Clock::now();
            player_.host.touchBegan(0, spot);
            downs.push_back(millisecondsSince(start));
            player_.host.touchEnded(0, spot);
        }
        rows_.push_back(
            timedRow("writing", "touch-down over " + count, size_, downs, kPieceTouchTargetMs));

        FrameTimes drag;
        player_.host.touchBegan(0, spot);
        for (int i = 0; i < 5 * 60; ++i) {
            const float a = 0.05f * static_cast<float>(i);
            const Vec2 to = spot + Vec2{40 * std::sin(a), 40 * (1 - std::cos(a))};
            player_.timeFrame(drag, [&] { player_.host.touchMoved(0, to); });
        }
        player_.host.touchEnded(0, spot);
        frames("puzzle: " + count + " dragged", drag);
        frames("puzzle: " + count + " tapped out and growing", growth);
        sceneChange("puzzle > main menu (cut)", kBackButton);
    }

    void about() {
        if (!player_.waitFor("MainView")) return;
        sceneChange("main menu > about page (reveal 1 s)", kAboutButton);
        if (!player_.waitFor("AboutView")) return;
        FrameTimes page;
        // Slides change at 8, 32 and 40 s.
        player_.timeFrames(page, 41 * 60);
        frames("about page: 41 s of slides", page);
        sceneChange("about page > main menu (fade 1.5 s)", kBackButton);
    }

    std::vector<Row>& rows_;
    GamePlayer player_;
    std::string size_;
};

}  // namespace

void benchScreens(engine::DeviceProfile profile, std::vector<Row>& rows) {
    ScreenRun(profile, rows).run();
}

}  // namespace bench
