// The lesson, reminder and button pictures: present, sized to the layouts
// that place them, and drawn the way the screens rely on.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "SheetFiles.h"

namespace sheet_test {
namespace {

// Loads a picture by its path under the resource directory. A failed load is recorded with EXPECT,
// since a function that returns a value can't use ASSERT; the caller then goes on with whatever
// the image holds, and its own size and ink checks may fail as well.
engine::Image picture(const std::string& name) {
    engine::Image image;
    EXPECT_TRUE(loadPicture(resourceDir() / name, image)) << name;
    return image;
}

// The second count is a subset of the first, because a texel is tested for colour only after it
// has counted as inked.
struct Coverage {
    int inked = 0;      // texels with any alpha
    int vermilion = 0;  // clearly red texels
};

// Walks the four-byte texels row by row, with red, green, blue and alpha at bytes 0 to 3.
Coverage coverage(const engine::Image& image) {
    Coverage c;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.row(y) + 4 * x;
            if (p[3] == 0) continue;
            ++c.inked;
            // Red must lead both other channels by more than 80 on a nearly opaque texel: (200,
            // 60, 40) counts, as 200 > 140 and 200 > 120, while black or grey never does. The
            // bytes widen to int before the addition, so 200 + 80 is 280 and doesn't wrap.
            if (p[3] > 200 && p[0] > p[1] + 80 && p[0] > p[2] + 80) ++c.vermilion;
        }
    return c;
}

// Mean brightness of the opaque texels (premultiplied, so over black).
double brightness(const engine::Image& image) {
    double sum = 0;
    int count = 0;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            const std::uint8_t* p = image.row(y) + 4 * x;
            // Premultiplied colours darken as alpha falls, so soft edges would pull the mean down;
            // below 250 they are left out.
            if (p[3] < 250) continue;
            sum += p[0] + p[1] + p[2];
            ++count;
        }
    // The result runs from 0 to 765, the sum of three channels. A picture with no opaque texel
    // gives 0 instead of dividing by zero.
    return count ? sum / count : 0;
}

// The order within stages matters: the stage test takes the last entry as the finished character
// and compares its ink with that of the whole picture.
const struct Lesson {
    const char* stem;
    std::vector<std::string> stages;  // in the order the narration shows them
    const char* whole;
    bool hasFrame;
} kLessons[] = {
    {"xin", {"xin/1", "xin/2", "xin/3", "xin/4", "xin/5", "xin/6"}, "xin/xin", true},
    {"fei", {"fei/1", "fei/2", "fei/3", "fei/4"}, "fei/fei", false},
    {"ge", {"ge/1", "ge/2", "ge/3", "ge/4"}, "ge/ge", true},
    {"shao",
     {"shao/s1", "shao/s2", "shao/s3", "shao/s4", "shao/s5", "shao/s6"},
     "shao/shao",
     false},
    {"ren", {"ren/r0", "ren/r1", "ren/r2", "ren/r3"}, "ren/ren", false},
};

// Texels inked in `part` but not in `whole`: a stage shows strokes of the
// whole character exactly where the whole picture has them.
int inkOutside(const engine::Image& part, const engine::Image& whole) {
    // An empty part also gives 0, so a caller that wants real content has to check the ink as
    // well, as the stage test does with its vermilion count.
    int outside = 0;
    for (int y = 0; y < part.height; ++y)
        for (int x = 0; x < part.width; ++x)
            if (alphaAt(part, x, y) > 0 && alphaAt(whole, x, y) == 0) ++outside;
    return outside;
}

// Each stage must match the grid's size, hold some vermilion and keep its ink within the whole
// character's. The whole picture itself must hold no vermilion at all.
TEST(LessonPictures, StagesShowPartsOfTheWholeCharacterWithTheNewPartInVermilion) {
    const engine::Image grid = picture("JiagouImage/mizige.png");
    for (const Lesson& lesson : kLessons) {
        const engine::Image whole = picture(std::string("JiagouImage/") + lesson.whole + ".png");
        EXPECT_EQ(whole.width, grid.width);
        EXPECT_EQ(whole.height, grid.height);
        const Coverage all = coverage(whole);
        EXPECT_EQ(all.vermilion, 0) << lesson.whole;
        // At least a fortieth of the picture is inked; at 500 by 500 that means more than 6250
        // texels, so a nearly blank picture fails.
        EXPECT_GT(all.inked, whole.width * whole.height / 40) << lesson.whole;
        for (const auto& stage : lesson.stages) {
            SCOPED_TRACE(stage);
            const engine::Image image = picture("JiagouImage/" + stage + ".png");
            EXPECT_EQ(image.width, grid.width);
            EXPECT_EQ(image.height, grid.height);
            EXPECT_GT(coverage(image).vermilion, 200);
            EXPECT_EQ(inkOutside(image, whole), 0);
        }
        // The last stage has every stroke: the narration ends on it.
        const auto last = picture("JiagouImage/" + lesson.stages.back() + ".png");
        // Together with the check that no stage inks outside the whole, equal counts mean that the
        // very same texels are inked. Colours may still differ, since the last stage has its
        // vermilion part.
        EXPECT_EQ(coverage(last).inked, all.inked) << lesson.stem;
    }
}

TEST(LessonPictures, FrameOverlaysCoverTheGridOfTheirLessons) {
    const engine::Image grid = picture("JiagouImage/mizige.png");
    for (const char* name : {"JiagouImage/xinK.png", "JiagouImage/geK.png"}) {
        const engine::Image frame = picture(name);
        EXPECT_EQ(frame.width, grid.width) << name;
        EXPECT_EQ(frame.height, grid.height) << name;
        // More than a tenth of the texels must be inked, so an overlay of the right size that is
        // blank still fails.
        EXPECT_GT(coverage(frame).inked, frame.width * frame.height / 10) << name;
    }
}

TEST(LessonPictures, GridLeavesTheChildsInkVisible) {
    const engine::Image grid = picture("JiagouImage/mizige.png");
    // The size checks stop the test here on a missing or odd-sized grid, before the sample points
    // below are worked out from its width and height.
    ASSERT_GE(grid.width, 450);
    ASSERT_LE(grid.width, 530);
    EXPECT_EQ(grid.width, grid.height);
    // Inside the square between the guide lines the canvas beneath shows
    // through at more than half strength.
    EXPECT_LT(alphaAt(grid, grid.width * 3 / 8, grid.height / 8), 128);
    // This point mirrors the one above through the centre: 3/8 and 1/8 become 5/8 and 7/8. Both
    // keep off the middle lines and the diagonals of the square.
    EXPECT_LT(alphaAt(grid, grid.width * 5 / 8, grid.height * 7 / 8), 128);
    // The border band is solid paper.
    EXPECT_EQ(alphaAt(grid, 6, grid.height / 2), 255);
}

struct ButtonPair {
    std::string up, down;
};

// Checks that both pictures of a pair have one exact size, so that swapping them doesn't shift the
// button, and that the pressed one is darker.
void expectPressedLooksPressed(const ButtonPair& pair, int width, int height) {
    SCOPED_TRACE(pair.up);
    const engine::Image up = picture(pair.up), down = picture(pair.down);
    EXPECT_EQ(up.width, width);
    EXPECT_EQ(up.height, height);
    EXPECT_EQ(down.width, up.width);
    EXPECT_EQ(down.height, up.height);
    // The margin is 10 on the 0 to 765 scale of brightness. If neither picture has opaque texels,
    // the comparison is 0 < -10 and fails, so blank pairs don't pass.
    EXPECT_LT(brightness(down), brightness(up) - 10);
}

TEST(LessonPictures, LessonButtonsAndTheirHighlightShareOneHeight) {
    for (const char* stem : {"xin", "fei", "ge", "shao", "ren"})
        expectPressedLooksPressed({std::string("JiagouImage/") + stem + "Up.png",
                                   std::string("JiagouImage/") + stem + "Down.png"},
                                  150, 80);
    // The highlight is moved by its own height to the buttons' centres.
    const engine::Image highlight = picture("JiagouImage/bg_up.png");
    EXPECT_EQ(highlight.height, 80);
    // At least as wide as the 150 of the lesson buttons, so the highlight spans a whole button.
    EXPECT_GE(highlight.width, 150);
    // Less than 16 of 255 is about 6 % strength at the centre.
    EXPECT_LT(alphaAt(highlight, highlight.width / 2, highlight.height / 2), 16)
        << "the button under the highlight stays visible";
    expectPressedLooksPressed({"JiagouImage/againUp.png", "JiagouImage/againDown.png"}, 150, 70);
}

TEST(StyleButtons, SevenPairsThreeOfWhichFitTheBoardSideBySide) {
    for (const char* stem : {"yzq", "lgq", "oyx", "zmf", "csl", "sjx", "xs"})
        expectPressedLooksPressed({std::string("comFiles/") + stem + "Up.png",
                                   std::string("comFiles/") + stem + "Down.png"},
                                  180, 70);
    // Three buttons of 180 and two gaps of 50 take 640 of the 700 available. The 180 repeats the
    // width passed in the loop above, so the two have to change together.
    EXPECT_LE(3 * 180 + 2 * 50, 700);
}

// Ties the authored content to the pictures: each entry must name the expected picture, voice and
// character, in this order. The character number is one more than the number in the file names,
// such as 5 for theWord4.
TEST(ReminderCards, ThreeCardsWithTheirSpokenTexts) {
    const auto content = nlohmann::json::parse(readText(repositoryDir() / "content/tracing.json"));
    const struct {
        const char* picture;
        const char* voice;
        int character;
    } expected[] = {{"MainGame/theWord4.png", "Music/effect_4.wav", 5},
                    {"MainGame/theWord9.png", "Music/effect_9.wav", 10},
                    {"MainGame/theWord14.png", "Music/effect_14.wav", 15}};
    // ASSERT, because the loop below indexes entries 0 to 2.
    ASSERT_EQ(content["reminders"].size(), 3u);
    for (std::size_t i = 0; i < 3; ++i) {
        const auto& reminder = content["reminders"][i];
        EXPECT_EQ(reminder["picture"], expected[i].picture);
        EXPECT_EQ(reminder["voice"], expected[i].voice);
        EXPECT_EQ(reminder["character"], expected[i].character);
        // The wording is free to change; only an empty text fails.
        EXPECT_FALSE(reminder["text"].get<std::string>().empty());
        const engine::Image card = picture(expected[i].picture);
        // Accepts widths from 220 to 300 and, on the next line, heights from 90 to 150.
        EXPECT_NEAR(card.width, 260, 40);
        EXPECT_NEAR(card.height, 120, 30);
        EXPECT_GT(coverage(card).inked, card.width * card.height / 2);
    }
}

}  // namespace
}  // namespace sheet_test
