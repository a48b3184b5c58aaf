// The progress book's recorder watching real play on the headless host: what
// it keeps for each finished character and each run, read back as the book
// page would read it.
#include "hosts/book/ProgressRecorder.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "app/state/GameManage.h"
#include "engine/scene/TileMap.h"
#include "hosts/book/BookEntry.h"
#include "screens/calligraphy/AddWordScene.h"
#include "screens/menu/StyleTable.h"
#include "screens/puzzle/PinziScene.h"
#include "screens/tracing/CharacterTable.h"
#include "screens/tracing/MainGameScene.h"
#include "tests/screens/menu/GameOnStage.h"

namespace {

using engine::DeviceProfile;
using engine::Vec2;

// A fixed clock: 2026-12-25 08:30:00 UTC.
constexpr std::time_t kChristmasMorning = 1798187400;

// The game on the headless host with a recorder watching its frames. Each entry the recorder hands
// over is copied to the end of `entries`, so tests read them by index in the order they were kept.
// Each test builds its own `Recorded`, so the list starts empty.
class Recorded : public GameOnStage {
public:
    // The callback holds `this` and reaches `entries`, which is declared after `recorder` and so
    // is built later. It may therefore only run once the members exist, which holds because the
    // observer is attached in the body.
    Recorded()
        : GameOnStage(DeviceProfile::iPhone),
          recorder([this](const hosts::book::BookEntry& entry) { entries.push_back(entry); },
                   [] { return kChristmasMorning; }) {
        host.setFrameObserver(&recorder);
        // Steps until the main menu exists, for 600 frames at the most. Nothing is asserted here,
        // since a constructor cannot use ASSERT.
        for (int frame = 0; frame < 600 && !find("MainView"); ++frame) host.step();
        host.advance(0.1);
    }
    // The host belongs to the base class and outlives this class's members, so it must let go of
    // the recorder before the recorder is destroyed.
    ~Recorded() { host.setFrameObserver(nullptr); }

    // A failed ASSERT returns from this helper only; the test is marked as failed but carries on.
    // `settle` is the time in seconds the game is given after the tap.
    void press(const std::string& picture, double settle = 0.2) {
        ASSERT_TRUE(tapPicture(picture)) << picture;
        host.advance(settle);
    }
    // Steps until the named screen exists and takes touches, for up to 360 frames. It checks
    // before stepping, so a screen that is ready costs no frame. The result is null when the wait
    // runs out, and callers must check it.
    template <class Screen>
    Screen* waitUntilWritable(const char* name) {
        for (int frame = 0; frame < 6 * 60; ++frame) {
            auto* screen = find<Screen>(name);
            if (screen && screen->isTouchEnabled()) return screen;
            host.step();
        }
        return nullptr;
    }
    // Through the first `count` checkpoints of the current tracing character.
    void trace(int count) {
        MainGameScene* sheet = waitUntilWritable<MainGameScene>("MainGameScene");
        ASSERT_NE(sheet, nullptr);
        // Read only after the wait, so it is the character now on the sheet and not the one
        // finished before. `count` must not exceed that character's checkpoints.
        const int index = sheet->wordIndex;
        const engine::Size win = engine::Director::instance().getWinSize();
        std::vector<Vec2> path;
        // The table gives offsets from the middle of the window, so half the window size is added
        // to get design positions.
        for (int k = 0; k < count; ++k) {
            path.push_back(
                {static_cast<float>(win.width / 2 + characterTable[index].offsets[k][0]),
                 static_cast<float>(win.height / 2 + characterTable[index].offsets[k][1])});
        }
        // The first point is given twice, so the drag opens with a leg of no length on the first
        // checkpoint.
        path.insert(path.begin(), path.front());
        host.drag(path, 1200);
        // No time passes after the tap; the next call to `trace` does its own waiting for the
        // sheet.
        press("MainGame/finish_btn_1.png", 0);
    }

    hosts::book::ProgressRecorder recorder;
    std::vector<hosts::book::BookEntry> entries;
};

// The points of an entry's strokes added together, wherever the strokes were split.
int points(const hosts::book::BookEntry& entry) {
    int n = 0;
    for (const hosts::book::Stroke& stroke : entry.strokes) n += static_cast<int>(stroke.size());
    return n;
}

TEST(ProgressRecorder, KeepsEachTracedCharacterWithItsGradeBadgeStrokesAndModel) {
    Recorded play;
    play.press("comFiles/xieziUp.png");
    play.press("comFiles/xsUp.png", 1.2);
    play.press("MainGame/start_up.png");
    EXPECT_TRUE(play.entries.empty()) << "menus and the start button are not writing";

    // The table counts from 0 and the entries from 1, so index 0 is character 1. The first is
    // traced through all its checkpoints and the second with the last one left out, which gives
    // the two grades compared below.
    play.trace(checkpointCountForIndex(0));
    play.trace(checkpointCountForIndex(1) - 1);
    ASSERT_EQ(play.entries.size(), 2u);

    const hosts::book::BookEntry& good = play.entries[0];
    EXPECT_EQ(good.kind, "character");
    EXPECT_EQ(good.practice, "tracing");
    EXPECT_EQ(good.character, 1);
    EXPECT_EQ(good.grade, "MainGame/w5.png");
    EXPECT_TRUE(good.badge);
    ASSERT_EQ(good.strokes.size(), 1u) << "one drag; the taps on buttons are not strokes";
    EXPECT_GT(points(good), 2 + checkpointCountForIndex(0)) << "down, every move, up";
    EXPECT_GT(good.seconds, 0.1);
    // Only the date is compared. The fixed clock stands at 08:30 UTC, which is still the 25th in
    // time zones up to eight hours behind, so the hour cannot upset the test.
    EXPECT_EQ(good.at.substr(0, 10), "2026-12-25");
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the model begins with the prefix.
    EXPECT_EQ(good.model.rfind("data:image/png;base64,", 0), 0u);
    EXPECT_GT(good.area.width, 100);
    // Points are measured from the writing area's corner, so the page can
    // draw them over the model picture.
    for (const hosts::book::StrokePoint& p : good.strokes[0]) {
        EXPECT_GE(p.x, 0);
        EXPECT_LE(p.x, good.area.width);
    }

    const hosts::book::BookEntry& poor = play.entries[1];
    EXPECT_EQ(poor.character, 2);
    EXPECT_EQ(poor.grade, "MainGame/w3.png") << "one checkpoint short";
    EXPECT_FALSE(poor.badge);
    EXPECT_GE(poor.strokes[0].front().t, 0);
    EXPECT_NE(poor.model, good.model) << "each character's own model";
}

TEST(ProgressRecorder, KeepsTheRunsResultFromTheScoreScreen) {
    Recorded play;
    play.press("comFiles/xieziUp.png");
    play.press("comFiles/xsUp.png", 1.2);
    play.press("MainGame/start_up.png");
    // All twenty characters are traced in full. They give entries 0 to 19, and the score screen
    // adds the 21st, so `entries[19]` is character 20 and `back()` is the score.
    for (int k = 0; k < 20; ++k) play.trace(checkpointCountForIndex(k));
    // The score screen comes some time after the last character, and its entry is only there once
    // it has been reached.
    play.host.advance(2.1);
    ASSERT_EQ(play.entries.size(), 21u);
    EXPECT_EQ(play.entries[19].character, 20);
    const hosts::book::BookEntry& score = play.entries.back();
    EXPECT_EQ(score.kind, "score");
    EXPECT_EQ(score.practice, "tracing");
    EXPECT_EQ(score.result, "stars");
    EXPECT_EQ(score.stars, 5);

    play.press("ScoreView/button/reStart_up.png", 0.5);
    play.press("MainGame/start_up.png");
    // Two checkpoints are enough here: a character is kept whatever its grade, and only its number
    // is looked at.
    play.trace(2);
    ASSERT_EQ(play.entries.size(), 22u);
    EXPECT_EQ(play.entries.back().character, 1) << "the restarted sheet starts again at 1";
}

TEST(ProgressRecorder, KeepsCalligraphyCharactersWithTheirStyle) {
    Recorded play;
    play.press("comFiles/xieziUp.png");
    const StyleIdentity& style = kStyleTable[2];
    play.press(std::string(style.buttonUp), 1.2);
    play.press("MainGame/start_up.png");
    AddWordScene* sheet = play.waitUntilWritable<AddWordScene>("AddWordScene");
    ASSERT_NE(sheet, nullptr);
    // Read once the sheet is writable, because the map is shared state that belongs to the style
    // now chosen.
    const engine::TileMap* map = GameManage::getInstence()->styleTileMap.get();
    std::vector<Vec2> path;
    // The objects of the map's first group serve as the checkpoints. Their positions are relative
    // to the map, so the sheet's map origin is added to each.
    for (const engine::ValueMap& object : map->objectGroups().at(0)->objects()) {
        path.push_back(sheet->mapOrigin + Vec2{static_cast<float>(object.at("x").asNumber()),
                                               static_cast<float>(object.at("y").asNumber())});
    }
    // The drag starts two units to the left, so the first object is reached by a move and not by
    // the touch going down.
    path.insert(path.begin(), path.front() - Vec2{2, 0});
    play.host.drag(path, 600);
    play.press("MainGame/finish_btn_1.png", 0);
    ASSERT_EQ(play.entries.size(), 1u);
    const hosts::book::BookEntry& entry = play.entries[0];
    EXPECT_EQ(entry.practice, "calligraphy");
    EXPECT_EQ(entry.style, style.stem);
    EXPECT_EQ(entry.character, 1);
    EXPECT_EQ(entry.grade, "MainGame/w5.png");
    EXPECT_TRUE(entry.badge);
    // `path` already includes the lead-in point, so the recorder must have kept at least two
    // points more than the path has.
    EXPECT_GT(points(entry), static_cast<int>(path.size()) + 1);
}

TEST(ProgressRecorder, KeepsAPuzzleCharacterWhenItsModelIsShown) {
    Recorded play;
    play.press("comFiles/jianghuUp.png", 0.5);
    play.press("comFiles/cancleUp.png");
    play.press(std::string(kStyleTable[0].buttonUp));
    play.press("PinziGame/nanduUp.png");
    // The pieces carry consecutive tags from `kPieceButtonTag` + 1, so the first tag not found
    // ends the loop and the number of pieces need not be known.
    for (int piece = 1; play.host.findByTag(PinziScene::kPieceButtonTag + piece); ++piece) {
        play.host.tapNode(play.host.findByTag(PinziScene::kPieceButtonTag + piece));
        play.host.advance(0.1);
    }
    play.host.advance(2.5);  // the new character's model has flashed
    // Writing alone keeps nothing. The entry comes with the first press of the finish button, and
    // a second press adds none.
    play.host.drag({{500, 300}, {540, 280}, {560, 260}});
    EXPECT_TRUE(play.entries.empty());
    play.press("comFiles/finishUp.png");
    ASSERT_EQ(play.entries.size(), 1u);
    const hosts::book::BookEntry& entry = play.entries[0];
    EXPECT_EQ(entry.practice, "puzzle");
    EXPECT_EQ(entry.style, kStyleTable[0].stem);
    EXPECT_EQ(entry.level, "hard");
    EXPECT_EQ(entry.character, 1);
    EXPECT_EQ(entry.model.rfind("data:image/png;base64,", 0), 0u);
    play.press("comFiles/finishUp.png");
    EXPECT_EQ(play.entries.size(), 1u) << "the model is already shown";
}

// Seconds and point times are written with two decimals and coordinates with one, so 4.256 becomes
// 4.26 and 1.04 becomes 1.0. Fields left empty, such as the style and the model here, do not
// appear.
TEST(BookEntry, WritesOneJsonObjectTheBookPageReads) {
    hosts::book::BookEntry entry;
    entry.kind = "character";
    entry.practice = "tracing";
    entry.character = 3;
    entry.at = "2026-12-25T09:00:00";
    entry.seconds = 4.256;
    entry.grade = "MainGame/w5.png";
    entry.badge = true;
    entry.area = {400, 400};
    entry.strokes = {{{0, 1.04f, 2}, {0.5f, 3, 4}}, {{1, 5, 6}}};
    EXPECT_EQ(hosts::book::toJson(entry),
              R"({"bimoBook":1,"kind":"character","practice":"tracing","at":"2026-12-25T09:00:00",)"
              R"("character":3,"seconds":4.26,"grade":"MainGame/w5.png","badge":true,)"
              R"("area":[400,400],"strokes":[[[0.00,1.0,2.0],[0.50,3.0,4.0]],[[1.00,5.0,6.0]]]})");
    // A score has its own fields: `stars` is written even when it is 0, while character, strokes
    // and area are left out. The quote in the style must come out escaped, or the line would not
    // be valid JSON.
    hosts::book::BookEntry score;
    score.kind = "score";
    score.practice = "calligraphy";
    score.style = "yan\"";
    score.at = "2026-12-25T09:00:00";
    score.result = "failure";
    EXPECT_EQ(hosts::book::toJson(score),
              R"({"bimoBook":1,"kind":"score","practice":"calligraphy","style":"yan\"",)"
              R"("at":"2026-12-25T09:00:00","result":"failure","stars":0})");
}

}  // namespace
