// Finishing characters on the tracing sheet: the feedback picture, the
// thumbnail and its flight, the badge, the clock's restart, and what a
// finish press changes when nothing was written or nothing is left.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <regex>
#include <string>

#include "engine/render/TextureCache.h"
#include "hosts/shared/SceneQuery.h"
#include "tests/screens/writing/WritingHarness.h"

namespace writing_test {
namespace {

// Writes characters with a chosen number of checkpoints, lets simulated time run and looks up the
// resulting pictures in the scene's node tree. writeCharacter traces and finishes in one go, while
// tests about the button itself call finish directly. The helpers below gather feedback pictures
// and thumbnails for whole lists to be compared, so a surplus node fails as well as a lacking one.
// Further tests read pixels from the frame or the canvas, where rows run opposite to the scene's y
// axis.
const char* const kFeedbackPictures[] = {"MainGame/w0.png", "MainGame/w1.png", "MainGame/w2.png",
                                         "MainGame/w3.png", "MainGame/w5.png"};

// The feedback pictures on the sheet now.
std::vector<std::string> feedbackShown(const WritingHarness& h) {
    std::vector<std::string> shown;
    for (const char* picture : kFeedbackPictures) {
        // One entry is added per node, not per picture. If the same picture were on the sheet
        // twice, the list would hold it twice and not equal the single expected entry.
        for (std::size_t i = 0; i < hosts::findAllByPicture(h.host.root(), picture).size(); ++i) {
            shown.push_back(picture);
        }
    }
    return shown;
}

std::vector<engine::Node*> thumbnails(const WritingHarness& h) {
    std::vector<engine::Node*> found;
    for (engine::Node* node : hosts::findAllByClass(h.host.root(), "Sprite")) {
        // Thumbnails are told from other sprites by a picture key that begins with IMG; rfind with
        // position 0 tests only the start of the string.
        if (node->picture().rfind("IMG", 0) == 0) found.push_back(node);
    }
    return found;
}

struct FeedbackCase {
    int index;    // the character written
    int reached;  // checkpoints traced in order (0: a stroke reaching none)
    const char* picture;
};

class FeedbackTest : public ::testing::TestWithParam<FeedbackCase> {};

TEST_P(FeedbackTest, ThePictureFollowsTheChainCountAndTheCharacterSize) {
    const FeedbackCase c = GetParam();
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    while (sheet->wordIndex < c.index) h.writeCharacter(0);
    // Each character skipped above leaves its own feedback for 2.5 s, so 2.6 s clears the last of
    // it before the one under test.
    h.host.advance(2.6);  // earlier pictures gone
    ASSERT_TRUE(feedbackShown(h).empty());
    h.writeCharacter(c.reached);
    EXPECT_EQ(feedbackShown(h), std::vector<std::string>{c.picture});
    const engine::Node* shown = h.shown(c.picture);
    EXPECT_EQ(shown->getPosition(), (Vec2{568, 400}));
    EXPECT_EQ(sheet->passedCount, c.reached == fullChain(c.index) ? 1 : 0);
    // 2.4 s and then 0.2 s more put the two looks on either side of the 2.5 s limit.
    h.host.advance(2.4);
    EXPECT_TRUE(h.shown(c.picture));
    h.host.advance(0.2);
    EXPECT_TRUE(feedbackShown(h).empty()) << "gone after 2.5 s";
}

// The cases sit on both sides of each step. With 20 checkpoints the picture changes at 1, 10, 13
// and 20; with 35 the cases show changes at 20, 25 and 35, so 19 reached gives w3 for a short
// character but w1 for a long one.
INSTANTIATE_TEST_SUITE_P(
    Table, FeedbackTest,
    ::testing::Values(
        FeedbackCase{0, 0, "MainGame/w0.png"}, FeedbackCase{0, 1, "MainGame/w1.png"},
        FeedbackCase{0, 9, "MainGame/w1.png"}, FeedbackCase{0, 10, "MainGame/w2.png"},
        FeedbackCase{0, 12, "MainGame/w2.png"}, FeedbackCase{0, 13, "MainGame/w3.png"},
        FeedbackCase{0, 19, "MainGame/w3.png"}, FeedbackCase{0, 20, "MainGame/w5.png"},
        FeedbackCase{13, 0, "MainGame/w0.png"}, FeedbackCase{13, 19, "MainGame/w1.png"},
        FeedbackCase{13, 20, "MainGame/w2.png"}, FeedbackCase{13, 24, "MainGame/w2.png"},
        FeedbackCase{13, 25, "MainGame/w3.png"}, FeedbackCase{13, 34, "MainGame/w3.png"},
        FeedbackCase{13, 35, "MainGame/w5.png"}));

TEST(FinishButton, WithNothingWrittenAndTimeLeftItOnlySounds) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    // Clearing the log first leaves only sounds made by the press itself.
    h.audio->clearLog();
    h.finish();
    EXPECT_EQ(h.effectsPlayed("Music/finish.mp3"), 1);
    EXPECT_EQ(sheet->wordIndex, 0);
    EXPECT_TRUE(feedbackShown(h).empty());
    EXPECT_TRUE(thumbnails(h).empty());
    EXPECT_TRUE(h.shown("1.png"));
}

TEST(FinishButton, AfterTheTimeRanOutItAdvancesWithoutFeedbackOrPass) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    // The first character's limit is 17 s, so 17.5 s runs its clock out with nothing written.
    h.host.advance(17.5);
    h.finish();
    EXPECT_EQ(sheet->wordIndex, 1);
    EXPECT_TRUE(feedbackShown(h).empty());
    EXPECT_EQ(thumbnails(h).size(), 1u);
    EXPECT_FALSE(h.shown("MainGame/goodWord.png"));
    EXPECT_TRUE(h.shown("2.png"));
    // The label is back at a full clock. Character 2 also has a limit of 17 s.
    EXPECT_EQ(h.host.findByTag(WritingFrame::kTimeLabelTag)->text(), "17.00");
}

TEST(FinishButton, ThePageShrinksIntoItsPlaceOnThePanelInTwoColumns) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    const engine::Size mat = sheet->writingMat->getContentSize();
    const std::regex key("IMG\\d{14}\\.jpg");
    // Panel at (181, 320), 125 x 378: rows from y = 529 - 38 s, the first
    // column at x = 148.5 (badge 168.5), the second at 203.5 (badge 223.5).
    for (int slot = 1; slot <= 20; ++slot) {
        // Slots 1 and 11 are the tops of the two columns, so one badge is checked in each. The
        // other characters are finished with no checkpoint reached.
        const bool pass = slot == 1 || slot == 11;
        h.writeCharacter(pass ? fullChain(slot - 1) : 0);
        std::vector<engine::Node*> all = thumbnails(h);
        ASSERT_EQ(all.size(), static_cast<std::size_t>(slot));
        // Taking the last thumbnail as the newest relies on the search listing nodes in the order
        // they were added.
        engine::Node* page = all.back();
        EXPECT_TRUE(std::regex_match(page->picture(), key)) << page->picture();
        // It starts over the strokes (one frame of its 2 s flight has run).
        EXPECT_LT(page->getPosition().distance({568, 320}), 6) << slot;
        // The page keeps the mat's content size; it gets small by its scale alone, down to 0.06.
        EXPECT_EQ(page->getContentSize(), mat);
        h.host.advance(2.05);
        const bool left = slot <= 10;
        // Slot 1 lies at 529 - 38 = 491 and slot 10 at 149. Slot 11 counts as row 1 again and
        // returns to 491 in the second column.
        const float y = 529 - 38.0f * (left ? slot : slot - 10);
        EXPECT_NEAR(page->getPositionX(), left ? 148.5f : 203.5f, 1e-3) << slot;
        EXPECT_NEAR(page->getPositionY(), y, 1e-3) << slot;
        EXPECT_NEAR(page->getScale(), 0.06f, 1e-6);
        if (pass) {
            engine::Node* badge = h.shown("MainGame/goodWord.png");
            ASSERT_TRUE(badge);
            // Badges stay on the panel, so the second pass finds two and the newest is the last in
            // the list.
            EXPECT_EQ(hosts::findAllByPicture(h.host.root(), "MainGame/goodWord.png").size(),
                      slot == 1 ? 1u : 2u);
            const auto badges = hosts::findAllByPicture(h.host.root(), "MainGame/goodWord.png");
            EXPECT_EQ(badges.back()->getPosition(), (Vec2{left ? 168.5f : 223.5f, y}));
            EXPECT_EQ(badges.back()->getOpacity(), 255);
            EXPECT_TRUE(badges.back()->isVisible());
        }
    }
    EXPECT_EQ(sheet->passedCount, 2);
}

TEST(FinishButton, APassedCharacterGetsFireworks) {
    WritingHarness h;
    h.openTracing();
    h.start();
    // 19 of 20 is the nearest miss: it earns w3 but no fireworks. The next character, also of 20,
    // is then traced in full.
    h.writeCharacter(19);
    EXPECT_FALSE(h.shown("MainGame/firework.plist"));
    h.writeCharacter(20);
    engine::Node* burst = h.shown("MainGame/firework.plist");
    ASSERT_TRUE(burst);
    EXPECT_EQ(burst->getPosition(), (Vec2{568, 320}));
    EXPECT_FLOAT_EQ(burst->getScale(), 1.2f);
}

TEST(FinishButton, TheClockWaitsThreeSecondsBeforeCharacters5And10And16Only) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    // `next` is the index reached after each finish. It stops at 19, so the last character is
    // loaded but not finished.
    for (int next = 1; next < 20; ++next) {
        h.writeCharacter(0);
        ASSERT_EQ(sheet->wordIndex, next);
        EXPECT_FALSE(sheet->isTouchEnabled());
        int frames = 0;
        // The limit of 400 frames ends the wait if touch never comes back; the longest expected
        // wait is about 180.
        while (!sheet->isTouchEnabled() && frames < 400) {
            h.host.step();
            ++frames;
        }
        // Indices 4, 9 and 15 are characters 5, 10 and 16. Their 3 s wait is 180 frames at 60 a
        // second, while the others may take at most 3 frames.
        const bool delayed = next == 4 || next == 9 || next == 15;
        if (delayed) {
            EXPECT_NEAR(frames, 180, 3) << "character " << next + 1;
        } else {
            EXPECT_LE(frames, 3) << "character " << next + 1;
        }
        char limit[16];
        std::snprintf(limit, sizeof limit, "%0.2f", characterTable[next].timeLimit);
        // The clock may already have run for a moment when touch returns, hence the 0.05 s. The
        // formatted limit only serves the failure message.
        EXPECT_NEAR(std::stod(h.host.findByTag(WritingFrame::kTimeLabelTag)->text()),
                    characterTable[next].timeLimit, 0.05)
            << "the clock starts from the character's own limit " << limit;
    }
}

TEST(FinishButton, TheNextCharacterFadesInWhereThePreviousStood) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    EXPECT_EQ(sheet->wordSprites[0]->getColor(), engine::Color3B::black());
    h.writeCharacter(0);
    EXPECT_FALSE(h.shown("1.png"));
    engine::Node* second = h.shown("2.png");
    ASSERT_TRUE(second);
    EXPECT_EQ(second->getColor(), engine::Color3B::black());
    // Read right after the finish, the opacity must still be near the start of the fade; 2 s later
    // it is full.
    EXPECT_LT(second->getOpacity(), 40);
    h.host.advance(2.0);
    EXPECT_EQ(second->getOpacity(), 255);
}

// Pixels on the mat well darker than the mat as the child sees the sheet:
// the model character (a soft grey, its stroke-order dots darker).
int modelInkOnTheMat(WritingHarness& h) {
    const engine::Image& frame = h.host.framebuffer();
    const engine::Rect mat = hosts::screenRect(h.tracing()->writingMat);
    int dark = 0;
    for (int y = static_cast<int>(mat.minY()); y < static_cast<int>(mat.maxY()); ++y) {
        // Scene y grows upwards but image rows are stored from the top, so y = 0 is the row height
        // - 1. Points are used directly as pixel indices.
        const std::uint8_t* row = frame.row(frame.height - 1 - y);
        for (int x = static_cast<int>(mat.minX()); x < static_cast<int>(mat.maxX()); ++x) {
            const std::uint8_t* p = row + x * 4;
            // A pixel counts as dark only if red, green and blue are all below 180, so a strongly
            // coloured pixel with one bright channel is left out.
            dark += p[0] < 180 && p[1] < 180 && p[2] < 180;
        }
    }
    return dark;
}

TEST(FinishButton, EveryModelCharacterIsSeenInBlackOnTheMatTheFirstOneToo) {
    WritingHarness h;
    h.openTracing();
    h.start();
    const int first = modelInkOnTheMat(h);
    EXPECT_GT(first, 2000) << "character 1 is hidden";
    h.writeCharacter(0);
    // Without this wait the second character would still be nearly transparent and too pale to be
    // counted.
    h.host.advance(2.0);  // faded in
    const int second = modelInkOnTheMat(h);
    EXPECT_GT(second, 2000) << "character 2 is hidden";
}

TEST(FinishButton, InkFollowsTheTracedPathAndIsClearedForTheNextCharacter) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    h.host.drag({{400, 300}, {700, 300}}, 600);
    const engine::Image& ink = sheet->canvas->canvas().image();
    // Reads the fourth byte of a pixel, its alpha, with the row flipped because y is given in
    // scene points.
    auto alphaAt = [&](int x, int y) { return ink.row(ink.height - 1 - y)[x * 4 + 3]; };
    // The samples keep 10 points away from both ends of the stroke and lie 20 apart, so a gap in
    // the line at one of them shows.
    for (int x = 410; x <= 690; x += 20) EXPECT_GT(alphaAt(x, 300), 0) << x;
    EXPECT_EQ(alphaAt(550, 360), 0) << "nothing away from the stroke";
    EXPECT_EQ(alphaAt(300, 300), 0);
    h.finish();
    // The check covers the whole canvas, not just the stroke: each byte must be zero, colour as
    // well as alpha.
    const engine::Image& cleared = sheet->canvas->canvas().image();
    EXPECT_TRUE(std::all_of(cleared.pixels.begin(), cleared.pixels.end(),
                            [](std::uint8_t b) { return b == 0; }));
}

}  // namespace
}  // namespace writing_test
