// The character-building puzzle, played through the headless host: the
// intro overlay, the shuffled piece grids of each style and level, taking
// pieces, the model on finish, the end of a set, and back to the menu.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "app/state/SceneManager.h"
#include "engine/audio/simulated/SimulatedAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/MenuItem.h"
#include "hosts/headless/HeadlessHost.h"
#include "screens/puzzle/PinziScene.h"
#include "screens/puzzle/SpriteTouch.h"
#include "tests/screens/support/FileSources.h"
#include "tests/screens/support/ScreenStage.h"

namespace {

using engine::Vec2;

// A variable rather than a constant, because the shuffle test moves it on by a second. Until then
// it stands still, so grids built one after another get the same time. The moved value stays for
// later tests in the same process, so compare orders with each other and not with a written-out
// order.
std::time_t fixedSeconds = 1'700'000'000;
std::time_t fixedClock() { return fixedSeconds; }

// ScreenStage supplies the host, the audio log and tap(). This class adds the fixed shuffle clock,
// a captured log and helpers that read the puzzle off the screen by tag, class or picture.
class PuzzleTest : public ::testing::Test, public screens_test::ScreenStage {
protected:
    // The defaults serve the plain TEST_F cases; the layout tests pass their own profile and size.
    // The clock is set here so that it is in place before a test opens the scene and a grid is
    // shuffled.
    explicit PuzzleTest(engine::DeviceProfile profile = engine::DeviceProfile::Android,
                        engine::Size size = {1136, 640})
        : ScreenStage(profile, size) {
        PinziScene::shuffleClock = fixedClock;
        // The lambda holds this fixture's address, so the sink must not outlive the fixture.
        // setSink() hands back the sink it replaces, which is kept for the destructor.
        previousSink = engine::log::setSink(
            [this](engine::log::Level, std::string_view subsystem, std::string_view message) {
                logLines.push_back(std::string(subsystem) + ": " + std::string(message));
            });
    }
    // The destructor body runs before the members are destroyed, so logLines still exists up to
    // the moment the old sink is back.
    ~PuzzleTest() override { engine::log::setSink(previousSink); }

    // Leaves the intro overlay up. A test that wants to press the puzzle's buttons goes through
    // openAndCloseIntro() instead.
    PinziScene* open() {
        host.runScene(PinziScene::scene());
        host.step();
        return puzzle();
    }
    PinziScene* openAndCloseIntro() {
        open();
        EXPECT_TRUE(tap("comFiles/cancleUp.png"));
        return puzzle();
    }
    // Looked up afresh on each call, so a test never holds a scene that has been left. The result
    // is null when no such node is on screen, and helpers such as model() use it unchecked.
    PinziScene* puzzle() const { return dynamic_cast<PinziScene*>(host.findByClass("PinziScene")); }

    // A true result from tap() doesn't prove that the button acted: the end-of-set test taps next
    // while it is disabled and still gets true. Check wordIndex or the model where that matters.
    // With 0 times nothing is tapped, which the yan_easy_1 case uses.
    void next(int times = 1) {
        for (int i = 0; i < times; ++i) EXPECT_TRUE(tap("PinziGame/nextUp.png"));
    }
    void easy() { EXPECT_TRUE(tap("PinziGame/rongyiUp.png")); }
    void hard() { EXPECT_TRUE(tap("PinziGame/nanduUp.png")); }

    // The number is the piece's offset from the tag bases, the same one tapPiece() takes. The cell
    // is the position of the menu that holds the button, not of the button itself.
    struct GridPiece {
        int number;
        std::string picture;
        Vec2 cell;
    };
    // The piece buttons on screen, in cell order (rows top down, then left
    // to right).
    std::vector<GridPiece> grid() const {
        std::vector<GridPiece> pieces;
        // Looks one number past kMostPieces, so a grid with one piece too many shows up as a wrong
        // size.
        for (int d = 1; d <= kMostPieces + 1; ++d) {
            engine::Node* menu = host.findByTag(PinziScene::kPieceMenuTag + d);
            auto* button = dynamic_cast<engine::MenuItemSprite*>(
                host.findByTag(PinziScene::kPieceButtonTag + d));
            // Numbers without both a menu and a button are skipped, so before a style is chosen
            // the result is simply empty.
            if (!menu || !button) continue;
            pieces.push_back({d, button->getNormalImage()->picture(), menu->getPosition()});
        }
        // y grows upward, so the larger y comes first. On a 1136 by 640 screen the top row lies at
        // y 530 and the next at 475, with columns at x 138, 193 and 248. Comparing floats exactly
        // works because the cells of one row share the same y.
        std::sort(pieces.begin(), pieces.end(), [](const GridPiece& a, const GridPiece& b) {
            return a.cell.y != b.cell.y ? a.cell.y > b.cell.y : a.cell.x < b.cell.x;
        });
        return pieces;
    }
    // Piece numbers in reading order: {2, 3, 1} means piece 2 is in the top left cell. Two
    // shuffles can be compared through this list alone.
    std::vector<int> order() const {
        std::vector<int> numbers;
        for (const GridPiece& p : grid()) numbers.push_back(p.number);
        return numbers;
    }
    // Like next(), this can return true for a button that is already used up, so callers look for
    // the placed piece as well.
    bool tapPiece(int number) {
        return host.tapNode(host.findByTag(PinziScene::kPieceButtonTag + number));
    }
    std::string model() const { return puzzle()->modelSprite->picture(); }

    // Taken from the running window size, so the expected positions also hold for the iPad case.
    Vec2 centre() const {
        const engine::Size win = engine::Director::instance().getWinSize();
        return {win.width / 2, win.height / 2};
    }

    // Reduces the audio log to starts and stops of the background music, in order; other calls are
    // left out. A looped start reads "play Music/pinMusic.mp3 loop".
    std::vector<std::string> musicCalls() const {
        std::vector<std::string> calls;
        for (const engine::AudioEvent& e : audio->log()) {
            if (e.call == "playBackgroundMusic") {
                calls.push_back("play " + e.path + (e.loop ? " loop" : ""));
            } else if (e.call == "stopBackgroundMusic") {
                calls.push_back("stop");
            }
        }
        return calls;
    }

    engine::log::Sink previousSink;
    // Each entry reads "subsystem: message", filled by the sink for as long as the fixture lives.
    std::vector<std::string> logLines;
};

TEST_F(PuzzleTest, TheIntroHoldsTheScreenUntilClosedAndNothingIsHandedOutBeforeAStyle) {
    open();
    EXPECT_EQ(musicCalls(), (std::vector<std::string>{"play Music/pinMusic.mp3 loop"}));
    // (The yan button lies under the overlay's own cancel button.)
    EXPECT_TRUE(tap("comFiles/cslUp.png"));
    // The taps count as made, but the overlay keeps them from the buttons below. The level staying
    // 0 shows that this one did not get through.
    EXPECT_TRUE(tap("PinziGame/nanduUp.png"));
    EXPECT_TRUE(tap("MainGame/back_up.png"));
    // Gives a scene change time to happen. Had the back button reacted, puzzle() would no longer
    // find the scene.
    host.step();
    EXPECT_TRUE(grid().empty());
    ASSERT_NE(puzzle(), nullptr);
    EXPECT_EQ(puzzle()->level, 0);

    EXPECT_TRUE(tap("comFiles/cancleUp.png"));
    // Next and finish have no character to work on until a style is chosen, so both start
    // disabled.
    EXPECT_FALSE(puzzle()->nextButton->isEnabled());
    EXPECT_FALSE(puzzle()->finishButton->isEnabled());
    EXPECT_TRUE(grid().empty());
    EXPECT_EQ(puzzle()->modelSprite->getOpacity(), 0);

    // Before a style the level is only recorded.
    hard();
    EXPECT_TRUE(grid().empty());
    EXPECT_TRUE(tap("comFiles/yzqUp.png"));
    // The hard tap built nothing but was remembered: 11 pieces come up here, where the easy level
    // gives yan's first character 3.
    EXPECT_EQ(grid().size(), 11u) << "the yan grid at the recorded hard level";
    EXPECT_TRUE(puzzle()->nextButton->isEnabled());
    EXPECT_TRUE(puzzle()->finishButton->isEnabled());
}

// One grid to check. For liu_hard_20, 19 nexts lead to character 20, the rows 3, 3, 3, 3 and 2
// make 14 pieces, and the pictures run from bi20_01.png to bi20_14.png. Stems use "bu" on the easy
// level and "bi" on the hard one.
struct GridCase {
    const char* name;
    const char* styleButton;
    bool hardLevel;
    int nexts;
    // Top row first. The sum is the number of pieces the grid must have.
    std::vector<int> rowLengths;
    std::string pictureStem;  // + two-digit piece number + ".png"
};

// PuzzleTest is already a Test, so only the parameter interface is added; TestWithParam would
// bring in a second Test base.
class PuzzleGridTest : public PuzzleTest, public ::testing::WithParamInterface<GridCase> {};

// Three columns 55 apart from W/2 - 430, rows 55 apart from H/2 + 210 down;
// every piece of the character exactly once, with its white backing beneath.
TEST_P(PuzzleGridTest, PiecesFillTheGridThreeToARow) {
    const GridCase c = GetParam();
    openAndCloseIntro();
    // Chosen before the style, while the level is only recorded, so the style tap builds the first
    // grid at the right level.
    if (c.hardLevel) hard();
    EXPECT_TRUE(tap(c.styleButton));
    next(c.nexts);

    const std::vector<GridPiece> pieces = grid();
    std::map<float, int> rows;
    std::vector<std::string> pictures;
    for (std::size_t i = 0; i < pieces.size(); ++i) {
        const GridPiece& p = pieces[i];
        // The index gives the cell because grid() sorts in reading order. Index 4 is row 2, column
        // 1, which is 375 left of the centre and 155 above it. Rows count from 1, hence 265 in the
        // formula for a top row at 210.
        const int row = static_cast<int>(i) / 3 + 1;
        const int column = static_cast<int>(i) % 3;
        EXPECT_EQ(p.cell, Vec2(centre().x - 430 + 55 * column, centre().y + 265 - 55 * row)) << i;
        const engine::Node* backing = host.findByTag(PinziScene::kPieceBackingTag + p.number);
        // Fatal, since the next lines read through the pointer.
        ASSERT_NE(backing, nullptr);
        EXPECT_EQ(backing->getPosition(), p.cell);
        EXPECT_EQ(backing->picture(), "PinziGame/btnWhite.png");
        EXPECT_EQ(backing->getColor(), engine::Color3B(250, 160, 10));
        EXPECT_FLOAT_EQ(host.findByTag(PinziScene::kPieceButtonTag + p.number)->getScale(), 0.1f);
        // The key is the negated y, so the map, which runs from small to large, lists the top row
        // first: -530 comes before -475.
        ++rows[-p.cell.y];
        pictures.push_back(p.picture);
    }
    std::vector<int> rowLengths;
    for (const auto& [y, count] : rows) rowLengths.push_back(count);
    EXPECT_EQ(rowLengths, c.rowLengths);

    std::vector<std::string> expected;
    // The list is as long as the grid found, so a missing or doubled piece number makes the two
    // differ; the total itself is settled by the row lengths above. The leading zero keeps text
    // order equal to number order, with 09 before 10.
    for (std::size_t d = 1; d <= pieces.size(); ++d) {
        expected.push_back(c.pictureStem + (d < 10 ? "0" : "") + std::to_string(d) + ".png");
    }
    std::sort(pictures.begin(), pictures.end());
    EXPECT_EQ(pictures, expected);
}

// The name of each case becomes part of the test name, so it must be unique and made of letters,
// digits and underscores.
INSTANTIATE_TEST_SUITE_P(
    Characters, PuzzleGridTest,
    ::testing::Values(
        GridCase{"yan_easy_1", "comFiles/yzqUp.png", false, 0, {3}, "PinziGame/yanPng/bu1_"},
        GridCase{"liu_hard_20",
                 "comFiles/lgqUp.png",
                 true,
                 19,
                 {3, 3, 3, 3, 2},
                 "PinziGame/liuPng/bi20_"},
        GridCase{
            "zhao_hard_14", "comFiles/zmfUp.png", true, 13, {3, 3, 3}, "PinziGame/zhaoPng/bi14_"},
        GridCase{"huai_easy_17", "comFiles/sjxUp.png", false, 16, {3}, "PinziGame/huaiPng/bu17_"}),
    [](const auto& param) { return std::string(param.param.name); });

// Follows one piece from the button to full size, then tries the button again, and finally moves
// on to the next character.
TEST_F(PuzzleTest, APieceButtonHandsOutOnePiecePerGridThatGrowsToFullSize) {
    openAndCloseIntro();
    EXPECT_TRUE(tap("comFiles/yzqUp.png"));

    EXPECT_TRUE(tapPiece(2));
    // Placed pieces are tagged in the order they are taken, not by piece number. Piece 2 is taken
    // first and so gets offset 1; piece 3 gets offset 2 further down.
    auto* piece = dynamic_cast<SpriteTouch*>(host.findByTag(PinziScene::kPlacedPieceTag + 1));
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ(piece->picture(), "PinziGame/yanPng/bu1_02.png");
    EXPECT_EQ(piece->getPosition(), Vec2(centre().x - 265, centre().y));
    EXPECT_EQ(piece->getColor(), engine::Color3B(0, 0, 0));
    EXPECT_EQ(piece->getZOrder(), 20);
    EXPECT_NEAR(piece->getScale(), 0.1f, 0.01f);
    host.advance(0.6);
    // The growth is uneven: a steady one from 0.1 to 1.0 over these 2.4 s would already stand at
    // 0.325 here.
    EXPECT_NEAR(piece->getScale(), 0.2f, 0.01f);
    host.advance(1.8);
    EXPECT_FLOAT_EQ(piece->getScale(), 1.0f);

    // The button is used up, so the second tap places nothing and offset 2 stays free for piece 3.
    EXPECT_TRUE(tapPiece(2));
    EXPECT_EQ(host.findByTag(PinziScene::kPlacedPieceTag + 2), nullptr);
    EXPECT_TRUE(tapPiece(3));
    EXPECT_NE(host.findByTag(PinziScene::kPlacedPieceTag + 2), nullptr);
    // Three taps, but only two pieces handed out.
    EXPECT_EQ(puzzle()->placedCount, 2);

    // The next character takes the grid and the pieces away.
    next();
    EXPECT_EQ(host.findByTag(PinziScene::kPlacedPieceTag + 1), nullptr);
    EXPECT_EQ(host.findByTag(PinziScene::kPlacedPieceTag + 2), nullptr);
    EXPECT_EQ(grid().size(), 2u);
    // The 22 characters stop before the last digit, because the shuffle decides which piece comes
    // first.
    EXPECT_EQ(grid().front().picture.substr(0, 22), "PinziGame/yanPng/bu2_0");
    // Nothing is kept for later characters; what is on screen still shows.
    EXPECT_EQ(engine::TextureCache::instance().size(), 0u);
    EXPECT_NE(host.findByPicture("PinziGame/yanPng/bu2_01.png"), nullptr);
}

// A piece taken from the grid is picked up only where it is painted.
TEST_F(PuzzleTest, ATakenPieceIsDraggedByItsPaintedPart) {
    openAndCloseIntro();
    EXPECT_TRUE(tap("comFiles/yzqUp.png"));
    EXPECT_TRUE(tapPiece(1));
    // Lets the piece finish growing. While its scale still changes, a point worked out from a
    // pixel would soon lie elsewhere on the piece.
    host.advance(2.5);
    auto* piece = dynamic_cast<SpriteTouch*>(host.findByTag(PinziScene::kPlacedPieceTag + 1));
    ASSERT_NE(piece, nullptr);
    const engine::Image& image = piece->getTexture()->image();
    Vec2 painted, clear;
    bool foundPainted = false, foundClear = false;
    // Finds one solid and one fully clear pixel. Image rows count from the top while node space
    // starts at the bottom left, so in an image 100 high row 0 has its centre at y 99.5. The half
    // units aim at the middle of a pixel.
    for (int r = 0; r < image.height; ++r) {
        for (int c = 0; c < image.width; ++c) {
            const int alpha = image.row(r)[c * 4 + 3];
            const Vec2 at = piece->convertToWorldSpace({c + 0.5f, image.height - r - 0.5f});
            // Alpha is the fourth byte of a pixel. Values from 1 to 200 belong to soft edges and
            // count as neither painted nor clear.
            if (!foundPainted && alpha > 200) painted = at, foundPainted = true;
            if (!foundClear && alpha == 0) clear = at, foundClear = true;
        }
    }
    ASSERT_TRUE(foundPainted && foundClear);
    // The piece shows in black over the mat.
    const engine::Image& frame = host.framebuffer();
    // Framebuffer rows also count from the top, so y is flipped: with 640 rows, a y of 320.5 is
    // read from row 319. One framebuffer pixel is taken per world unit.
    const std::uint8_t* shown =
        frame.row(frame.height - 1 - static_cast<int>(painted.y)) + static_cast<int>(painted.x) * 4;
    // The three channels together must stay below 180, an average under 60, while the clear spot
    // beside it must exceed 360, an average over 120.
    EXPECT_LT(shown[0] + shown[1] + shown[2], 3 * 60);
    const std::uint8_t* beside =
        frame.row(frame.height - 1 - static_cast<int>(clear.y)) + static_cast<int>(clear.x) * 4;
    EXPECT_GT(beside[0] + beside[1] + beside[2], 3 * 120);
    const Vec2 start = piece->getPosition();
    // The clear point is tried first. Once the painted drag has moved the piece by 40, both points
    // would be out of date.
    host.drag({clear, clear + Vec2(40, 0)});
    EXPECT_EQ(piece->getPosition(), start);
    host.drag({painted, painted + Vec2(40, 0)});
    EXPECT_NEAR(piece->getPosition().x, start.x + 40, 0.01);
}

TEST_F(PuzzleTest, TheTwentiethNextShowsTheEndOfSetMessageForTwoSeconds) {
    openAndCloseIntro();
    EXPECT_TRUE(tap("comFiles/oyxUp.png"));
    // wordIndex counts from 0 and the pictures from 1, so 19 nexts give index 19 and picture bi20.
    // The level is still easy, yet the model uses the "bi" name.
    next(19);
    EXPECT_EQ(puzzle()->wordIndex, 19);
    EXPECT_EQ(model(), "PinziGame/ouPng/bi20_W.png");
    // Kept to show that the last character's grid still stands after the message has gone.
    const std::vector<int> lastGrid = order();

    next();
    const engine::Node* message = host.findByTag(PinziScene::kEndOfSetTag);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->text(), "请重新选择字体");
    EXPECT_EQ(message->getColor(), engine::Color3B(255, 255, 0));
    EXPECT_EQ(message->getPosition(), centre());
    EXPECT_FALSE(puzzle()->nextButton->isEnabled());
    host.advance(1.0);
    EXPECT_GT(message->getOpacity(), 240);
    // The tap lands on a disabled button, so only the unchanged index shows that it had no effect.
    EXPECT_TRUE(tap("PinziGame/nextUp.png"));
    EXPECT_EQ(puzzle()->wordIndex, 19) << "next does nothing while the message is up";

    // Makes 2.05 s in all, just past the message's two seconds. The node is looked up by tag again
    // because the earlier pointer may no longer be valid once the message is removed.
    host.advance(1.05);
    EXPECT_EQ(host.findByTag(PinziScene::kEndOfSetTag), nullptr);
    EXPECT_TRUE(puzzle()->nextButton->isEnabled());
    EXPECT_EQ(puzzle()->wordIndex, 19);
    EXPECT_EQ(model(), "PinziGame/ouPng/bi20_W.png");
    EXPECT_EQ(order(), lastGrid);
}

TEST_F(PuzzleTest, ALevelChangeRestartsTheStyleAndAStyleChangeKeepsTheLevel) {
    openAndCloseIntro();
    EXPECT_TRUE(tap("comFiles/lgqUp.png"));
    // Moves away from the first character, so that falling back to index 0 on the level change can
    // be seen.
    next(6);
    EXPECT_EQ(model(), "PinziGame/liuPng/bi7_W.png");

    hard();
    EXPECT_EQ(puzzle()->wordIndex, 0);
    EXPECT_EQ(model(), "PinziGame/liuPng/bi1_W.png");
    EXPECT_EQ(grid().size(), 11u);
    EXPECT_EQ(grid().front().picture.substr(0, 22), "PinziGame/liuPng/bi1_0");

    next(3);
    // The style changes at index 3 on the hard level: the index must drop to 0 while the level
    // stays 1.
    EXPECT_TRUE(tap("comFiles/cslUp.png"));
    EXPECT_EQ(puzzle()->wordIndex, 0);
    EXPECT_EQ(puzzle()->level, 1);
    EXPECT_EQ(model(), "PinziGame/chuPng/bi1_W.png");
    EXPECT_EQ(grid().size(), 11u);

    easy();
    EXPECT_EQ(grid().size(), 3u);
    EXPECT_EQ(grid().front().picture.substr(0, 22), "PinziGame/chuPng/bu1_0");
}

// The model is the "bi" picture on both levels; it flashes for 2 s on every
// new character and ends invisible; finish shows it at 100 of 255, unless a
// flash still running fades it out again.
TEST_F(PuzzleTest, TheModelFlashesOnEachCharacterAndFinishShowsItFaintly) {
    openAndCloseIntro();
    EXPECT_TRUE(tap("comFiles/oyxUp.png"));
    next(6);
    // The same sprite serves one character after another and only its picture changes, so the
    // pointer stays good across the next() below.
    engine::Sprite* modelSprite = puzzle()->modelSprite;
    EXPECT_EQ(model(), "PinziGame/ouPng/bi7_W.png");
    EXPECT_EQ(modelSprite->getColor(), engine::Color3B(255, 0, 0));
    EXPECT_EQ(modelSprite->getPosition(), centre());
    host.advance(1.0);
    EXPECT_GT(modelSprite->getOpacity(), 240);
    host.advance(1.1);
    EXPECT_EQ(modelSprite->getOpacity(), 0);

    EXPECT_TRUE(tap("comFiles/finishUp.png"));
    EXPECT_EQ(modelSprite->getOpacity(), 100);
    // The first flash ended before finish was tapped, so nothing is left running to change the
    // 100.
    host.advance(3);
    EXPECT_EQ(modelSprite->getOpacity(), 100);

    next();
    host.advance(0.5);
    // Finish comes 0.5 s into the new flash. The 2 s that follow carry the flash past its end,
    // which takes the opacity to 0.
    EXPECT_TRUE(tap("comFiles/finishUp.png"));
    host.advance(2);
    EXPECT_EQ(modelSprite->getOpacity(), 0) << "the flash overrides finish";
}

TEST_F(PuzzleTest, GridsBuiltWithinOneSecondComeOutInTheSameOrder) {
    openAndCloseIntro();
    hard();
    EXPECT_TRUE(tap("comFiles/yzqUp.png"));
    const std::vector<int> first = order();
    ASSERT_EQ(first.size(), 11u);
    // Rules out a grid that is equal each time merely because it is never shuffled.
    EXPECT_FALSE(std::is_sorted(first.begin(), first.end()));

    // With a style chosen, choosing a level builds the grid again even when it is the level
    // already set. The clock has not moved, so the order repeats.
    hard();
    EXPECT_EQ(order(), first);
    EXPECT_TRUE(tap("comFiles/yzqUp.png"));
    EXPECT_EQ(order(), first);

    // One second is the smallest step of the clock, and it is enough to give another order.
    fixedSeconds += 1;
    hard();
    EXPECT_NE(order(), first);
}

TEST_F(PuzzleTest, BackStopsThePuzzleMusicAndLeavesTheMenuMusicPlaying) {
    // The menu music must start with the music switch on or off. The second round opens the puzzle
    // from the menu where the first one ended.
    for (const bool musicOn : {true, false}) {
        SceneManager::getInstence()->musicOn = musicOn;
        openAndCloseIntro();
        // Drops the calls made while opening the puzzle, so the first entry left is the stop
        // caused by the back button.
        audio->clearLog();
        EXPECT_TRUE(tap("MainGame/back_up.png"));
        host.step();
        EXPECT_NE(host.findByClass("MainView"), nullptr);
        const std::vector<std::string> calls = musicCalls();
        // Guards front() and back(). Calls between the first and the last are left open.
        ASSERT_GE(calls.size(), 2u);
        EXPECT_EQ(calls.front(), "stop");
        EXPECT_EQ(calls.back(), "play Music/backGroundMusic.mp3 loop");
        EXPECT_TRUE(audio->isMusicPlaying());
    }
    // SceneManager is shared by the whole process, so the switch must not stay off for the next
    // test.
    SceneManager::getInstence()->musicOn = true;
}

// The decision for a piece whose picture cannot be loaded: its button is
// still used up, but no piece appears and the count of pieces taken stays.
TEST_F(PuzzleTest, APieceWhosePictureCannotBeLoadedUsesUpItsButtonAndGivesNothing) {
    // Set before the scene opens, so the picture is already missing when the grid is built.
    engine::FileUtils::instance().setFileSource(
        screens_test::diskWithout({"PinziGame/yanPng/bu1_02.png"}));
    openAndCloseIntro();
    EXPECT_TRUE(tap("comFiles/yzqUp.png"));
    ASSERT_TRUE(tapPiece(2));

    auto* button = dynamic_cast<engine::MenuItem*>(host.findByTag(PinziScene::kPieceButtonTag + 2));
    EXPECT_FALSE(button->isEnabled());
    EXPECT_EQ(puzzle()->placedCount, 0);
    EXPECT_EQ(host.findByTag(PinziScene::kPlacedPieceTag + 1), nullptr);
    // The failure has to be reported too: some log line must name the missing picture.
    EXPECT_TRUE(std::any_of(logLines.begin(), logLines.end(), [](const std::string& line) {
        return line.find("PinziGame/yanPng/bu1_02.png") != std::string::npos;
    }));

    EXPECT_TRUE(tapPiece(1));
    // Piece 1 gets offset 1, so the failed piece did not use up a place in the order.
    EXPECT_NE(host.findByTag(PinziScene::kPlacedPieceTag + 1), nullptr);
}

// What differs between devices: the scale of the two level buttons, and the lift added to the
// height of their row, which is negative where the row sits lower.
struct LayoutCase {
    const char* name;
    engine::DeviceProfile profile;
    engine::Size size;
    float buttonScale;
    float lift;
};

class PuzzleLayoutTest : public PuzzleTest, public ::testing::WithParamInterface<LayoutCase> {
protected:
    // GetParam() is static and its value is set before the fixture is made, so it can be used here
    // although the parameter base is constructed after PuzzleTest.
    PuzzleLayoutTest() : PuzzleTest(GetParam().profile, GetParam().size) {}
};

// The level row sits on the mat's top edge; the style column 80 units in
// from the right edge.
TEST_P(PuzzleLayoutTest, TheButtonsFollowTheProfile) {
    const LayoutCase c = GetParam();
    open();
    // findByPicture() gives the button's face. Its parent is the button, and the parent of that is
    // the menu, which carries the row's position.
    engine::Node* hardButton = host.findByPicture("PinziGame/nanduUp.png")->getParent();
    const engine::Node* levels = hardButton->getParent();
    const float matHeight = puzzle()->matSprite->getContentSize().height;
    EXPECT_FLOAT_EQ(hardButton->getScale(), c.buttonScale);
    EXPECT_FLOAT_EQ(host.findByPicture("PinziGame/rongyiUp.png")->getParent()->getScale(),
                    c.buttonScale);
    // Half the mat and half the unscaled button height are added to the centre. On the iPad the
    // fixed part is 384 + 10 = 394, on the other two 320 - 10 = 310.
    EXPECT_FLOAT_EQ(levels->getPositionY(),
                    centre().y + matHeight / 2 + hardButton->getContentSize().height / 2 + c.lift);
    const engine::Node* yan = host.findByPicture("comFiles/yzqUp.png")->getParent();
    // Twice the centre is the screen width, so on a width of 1136 the column lies at 1056 less
    // half a button.
    EXPECT_FLOAT_EQ(yan->getParent()->getPositionX(),
                    2 * centre().x - yan->getContentSize().width / 2 - 80);
}

INSTANTIATE_TEST_SUITE_P(
    Profiles, PuzzleLayoutTest,
    ::testing::Values(LayoutCase{"Android", engine::DeviceProfile::Android, {1136, 640}, 0.6f, -10},
                      LayoutCase{"iPhone", engine::DeviceProfile::iPhone, {1136, 640}, 0.6f, -10},
                      LayoutCase{"iPad", engine::DeviceProfile::iPad, {1024, 768}, 1.0f, 10}),
    [](const auto& param) { return std::string(param.param.name); });

// The model lies beneath the grid and the pieces taken, so the child lays
// the pieces over it; the end-of-set message stands above the grid, and the
// intro overlay above everything.
TEST_F(PuzzleTest, TheModelLiesBeneathThePiecesAndTheMessageAboveTheGrid) {
    open();
    // A reference to the live child list, so the searches below see the nodes added by the later
    // taps. The last child is the one on top.
    const std::vector<engine::Node*>& drawn = puzzle()->getChildren();
    EXPECT_EQ(drawn.back(), host.findByClass("ZhangjieLayer"));
    EXPECT_TRUE(tap("comFiles/cancleUp.png"));
    EXPECT_TRUE(tap("comFiles/yzqUp.png"));
    next(19);
    // The piece is taken before the twentieth next, which leaves the grid and the piece standing
    // and adds the message, so the layers can be compared at one moment.
    ASSERT_TRUE(tapPiece(1));
    next();
    // Gives the node's index among the scene's children, or the list's size when it isn't one of
    // them. The assertion in the loop relies on that.
    auto place = [&](const engine::Node* node) {
        return static_cast<std::size_t>(std::find(drawn.begin(), drawn.end(), node) -
                                        drawn.begin());
    };
    const std::vector<const engine::Node*> bottomUp{
        host.findByPicture("comFiles/quanBg.png"),
        puzzle()->matSprite,
        puzzle()->modelSprite,
        host.findByTag(PinziScene::kPieceBackingTag + 1),
        host.findByTag(PinziScene::kPieceMenuTag + 1),
        host.findByTag(PinziScene::kPlacedPieceTag + 1),
        host.findByTag(PinziScene::kEndOfSetTag)};
    std::vector<std::size_t> places;
    for (const engine::Node* node : bottomUp) {
        ASSERT_LT(place(node), drawn.size())
            << "layer " << places.size() << " is not on the screen";
        places.push_back(place(node));
    }
    EXPECT_TRUE(std::is_sorted(places.begin(), places.end()));
}

}  // namespace
