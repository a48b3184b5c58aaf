#include "engine/scene/Label.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>

#include "engine/render/Canvas.h"
#include "engine/render/Font.h"
#include "tests/engine/render/TempResources.h"
#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

class LabelTest : public ::testing::Test {
protected:
    void TearDown() override { AutoreleasePool::instance().drain(); }
    // No "fonts/" folder here: the system fonts are used.
    testing::TempResources resources_;
};

// Columns [first, last) holding ink in the canvas, or {-1, -1}.
std::pair<int, int> inkColumns(const Canvas& canvas) {
    int first = -1, last = -1;
    for (int x = 0; x < canvas.width(); ++x) {
        for (int y = 0; y < canvas.height(); ++y) {
            if (testing::pixelAt(canvas, x, y)[3] != 0) {
                if (first < 0) first = x;
                last = x + 1;
                break;
            }
        }
    }
    return {first, last};
}

std::string joined(const std::vector<std::string>& lines, const std::string& separator) {
    std::string out;
    for (std::size_t i = 0; i < lines.size(); ++i) out += (i ? separator : "") + lines[i];
    return out;
}

TEST_F(LabelTest, ChineseTextBreaksBetweenCharactersWithinTheBox) {
    const std::string text = "这部分为架构的讲解，你可以点击每一个字的按钮，然后会听到讲解";
    RefPtr<Label> label = Label::create(text, "", 30, {200, 0}, TextHAlignment::Center);
    const std::vector<std::string> lines = label->lines();
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(joined(lines, ""), text);  // nothing lost, nothing added
    for (const std::string& line : lines) {
        EXPECT_NE(line.rfind("，", 0), 0u) << "a line starts with a comma: " << line;
        // At 30 units per em, a 200-unit line holds at most 6 ideographs (3 bytes each).
        EXPECT_LE(line.size(), 7u * 3) << line;
    }
    EXPECT_EQ(label->getContentSize().width, 200);
    EXPECT_GT(label->getContentSize().height, 30.0f * float(lines.size()) * 0.9f);
    EXPECT_EQ(label->text(), text);
}

TEST_F(LabelTest, LatinTextBreaksAtSpacesKeepingWordsWhole) {
    const std::string text = "the quick brown fox jumps over the lazy dog";
    RefPtr<Label> label = Label::create(text, "arial", 20, {100, 0});
    const std::vector<std::string> lines = label->lines();
    ASSERT_GE(lines.size(), 3u);
    EXPECT_EQ(joined(lines, " "), text);
    for (const std::string& line : lines) {
        EXPECT_NE(line.front(), ' ');
        EXPECT_NE(line.back(), ' ');
    }
    // Without a box the text stays on one line ("\n" still breaks).
    EXPECT_EQ(Label::create(text, "arial", 20)->lines().size(), 1u);
    EXPECT_EQ(Label::create("17.00\n50.00", "arial", 20)->lines(),
              (std::vector<std::string>{"17.00", "50.00"}));
}

TEST_F(LabelTest, InkStaysInsideTheBoxAndFollowsTheAlignment) {
    int previousFirst = -1;
    for (const TextHAlignment alignment :
         {TextHAlignment::Left, TextHAlignment::Center, TextHAlignment::Right}) {
        RefPtr<Label> label = Label::create("写法", "", 24, {120, 40}, alignment);
        EXPECT_EQ(label->getContentSize(), Size(120, 40));
        label->setPosition(70, 30);  // the box covers canvas (10..130) x (10..50)
        Canvas canvas(140, 60);
        label->visit(canvas, Affine::identity());
        const Rect drawn = canvas.drawnBounds();
        ASSERT_GT(drawn.size.width, 0);
        EXPECT_GE(drawn.minX(), 10);
        EXPECT_LE(drawn.maxX(), 130);
        EXPECT_GE(drawn.minY(), 10);
        EXPECT_LE(drawn.maxY(), 50);
        // Top alignment: the ink starts in the box's upper part.
        EXPECT_GT(drawn.maxY(), 40);
        const auto [first, last] = inkColumns(canvas);
        EXPECT_GT(first, previousFirst);
        previousFirst = first;
        if (alignment == TextHAlignment::Center) {
            EXPECT_NEAR((first + last) / 2.0, 70, 3);
        } else if (alignment == TextHAlignment::Right) {
            EXPECT_GE(last, 125);
        }
    }
}

TEST_F(LabelTest, MissingGlyphsComeFromTheOtherFontAndUnknownOnesAreLeftOut) {
    ASSERT_NE(FontRegistry::instance().font("arial"), nullptr);
    ASSERT_FALSE(FontRegistry::instance().font("arial")->hasGlyph(U'字'));
    RefPtr<Label> mixed = Label::create("A字", "arial", 30);
    EXPECT_EQ(mixed->lines(), std::vector<std::string>{"A字"});
    RefPtr<Label> latinOnly = Label::create("A", "arial", 30);
    EXPECT_GT(mixed->getContentSize().width, latinOnly->getContentSize().width + 20);

    RefPtr<Label> unknown = Label::create(
        "a\xF4\x8F\xBF\xBD"
        "b\xFF",
        "", 30);  // U+10FFFD, a stray byte
    EXPECT_EQ(unknown->lines(), std::vector<std::string>{"ab"});
}

TEST_F(LabelTest, SetStringResizesAndColourTintsTheInk) {
    RefPtr<Label> label = Label::create("17.00", "arial", 30);
    const float before = label->getContentSize().width;
    label->setString("7.5");
    EXPECT_EQ(label->getString(), "7.5");
    EXPECT_LT(label->getContentSize().width, before);
    EXPECT_EQ(label->getAnchorPoint(), Vec2(0.5f, 0.5f));

    label->setColor({166, 166, 166});
    label->setAnchorPoint({0, 0});
    Canvas canvas(int(label->getContentSize().width) + 1, int(label->getContentSize().height) + 1);
    label->visit(canvas, Affine::identity());
    bool solidInk = false;
    for (int y = 0; y < canvas.height(); ++y) {
        for (int x = 0; x < canvas.width(); ++x) {
            const auto p = testing::pixelAt(canvas, x, y);
            EXPECT_EQ(p[0], p[1]);
            EXPECT_LE(p[0], p[3]);  // premultiplied grey
            solidInk = solidInk || (p[3] == 255 && p[0] == 166);
        }
    }
    EXPECT_TRUE(solidInk);
}

// An outline rings the glyphs in black, keeps the box and the glyphs' own
// colour, and grows the drawing by its width on every side.
TEST_F(LabelTest, AnOutlineRingsTheGlyphsInBlackWithoutMovingThem) {
    RefPtr<Label> plain = Label::create("口", "", 40);
    RefPtr<Label> ringed = Label::create("口", "", 40);
    EXPECT_EQ(ringed->getOutlineWidth(), 0) << "off by default";
    ringed->setOutlineWidth(3);
    EXPECT_EQ(ringed->getContentSize(), plain->getContentSize());
    const auto draw = [](Label& label) {
        label.setColor({255, 255, 0});
        label.setPosition(30, 30);
        Canvas canvas(60, 60);
        canvas.clear({0, 0, 0, 0});
        label.visit(canvas, Affine::identity());
        return canvas;
    };
    const Canvas a = draw(*plain), b = draw(*ringed);
    int fill = 0, ring = 0;
    for (int y = 0; y < 60; ++y) {
        for (int x = 0; x < 60; ++x) {
            const auto p = testing::pixelAt(a, x, y), q = testing::pixelAt(b, x, y);
            if (p[3] == 255) {  // the glyph's own fill is unchanged
                EXPECT_EQ(q, p) << x << "," << y;
                ++fill;
            } else if (p[3] == 0 && q[3] == 255) {
                EXPECT_EQ(q[0] + q[1] + q[2], 0) << "a black ring";
                ++ring;
            }
        }
    }
    EXPECT_GT(fill, 50);
    EXPECT_GT(ring, fill / 2);
    const auto [first, last] = inkColumns(a);
    const auto [ringFirst, ringLast] = inkColumns(b);
    EXPECT_EQ(ringFirst, first - 3);
    EXPECT_EQ(ringLast, last + 3);
}

// A label keeps the texels around its glyphs alone, yet scaled, turned or
// shifted by a fraction it writes what a picture of its whole box writes:
// the filter reads clear texels at the edges either way.
TEST_F(LabelTest, ALabelDrawsAsAPictureOfItsWholeBoxWould) {
    const Affine places[] = {
        Affine::translation(40.37f, 61.81f) * Affine::rotation(0.3f) * Affine::scaling(0.63f, 0.7f),
        Affine::translation(12.5f, 20.25f) * Affine::scaling(1.7f, 1.7f),
        Affine::translation(30.4f, 40.6f),
    };
    for (const float outline : {0.0f, 3.0f}) {
        RefPtr<Label> label = Label::create("写字", "", 24, {120, 60}, TextHAlignment::Center);
        label->setOutlineWidth(outline);
        label->setPosition(60, 30);  // the box's corner at its parent's origin
        const float pad = outline > 0 ? std::ceil(outline) + 1 : 0;
        const int w = 120 + 2 * int(pad), h = 60 + 2 * int(pad);
        Canvas box(w, h);
        label->visit(box, Affine::translation(pad, pad));
        for (const Affine& place : places) {
            Canvas drawn(260, 200), expected(260, 200);
            drawn.image() = expected.image() = testing::gradient(260, 200);
            label->visit(drawn, place);
            expected.drawCanvas(box, false, {0, 0, float(w), float(h)},
                                place * Affine::translation(-pad, -pad), {1, 1, 1, 1});
            EXPECT_EQ(drawn.image().pixels, expected.image().pixels)
                << "outline " << outline << ", map " << place.a << " " << place.b << " "
                << place.tx;
        }
    }
}

TEST_F(LabelTest, FontsInTheResourceTreeComeFirst) {
    // A Latin-only font shipped as the default: Chinese then comes from the fallback.
    std::vector<std::uint8_t> latin;
    std::string error;
    {
        std::FILE* file =
            std::fopen("/usr/share/fonts/truetype/liberation2/LiberationSans-Regular.ttf", "rb");
        ASSERT_NE(file, nullptr);
        std::uint8_t buffer[4096];
        for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, file)) > 0;) {
            latin.insert(latin.end(), buffer, buffer + got);
        }
        std::fclose(file);
    }
    resources_.write("fonts/kai.ttf", latin);
    FontRegistry::instance().clear();
    const Font* shipped = FontRegistry::instance().font("");
    ASSERT_NE(shipped, nullptr);
    EXPECT_FALSE(shipped->hasGlyph(U'字'));
    EXPECT_EQ(FontRegistry::instance().font("Unknown Font"), shipped);
    // Its fallback (the Latin font) lacks it too: left out, never a box.
    EXPECT_EQ(Label::create("A字", "", 30)->lines(), std::vector<std::string>{"A"});
    FontRegistry::instance().clear();  // later tests read the system fonts again
}

TEST_F(LabelTest, ALabelOutlivesTheFontsItWasLaidOutIn) {
    RefPtr<Label> label = Label::create("写字 17.00", "", 24);
    label->setAnchorPoint({0, 0});
    Canvas before(120, 40), after(120, 40);
    label->visit(before, Affine::identity());
    FontRegistry::instance().clear();  // a host pointing the registry elsewhere
    label->visit(after, Affine::identity());
    EXPECT_EQ(after.image().pixels, before.image().pixels);
}

}  // namespace
}  // namespace engine
