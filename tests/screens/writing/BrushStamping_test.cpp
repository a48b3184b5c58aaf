// The brush-stamping routine: where stamps land, how many, the strict
// writing area, and each screen's per-stamp settings.
#include "screens/writing/BrushStamping.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/render/Texture.h"
#include "engine/scene/Scene.h"
#include "tests/screens/writing/WritingHarness.h"

namespace writing_test {
namespace {

using engine::RenderTexture;
using engine::Sprite;

// Alpha of canvas pixel (x, y), y up.
int inkAt(const RenderTexture& canvas, int x, int y) {
    // Image rows run from the top down while the tests count y from the bottom, hence the flip: on
    // a canvas 60 high, y = 30 reads row 29. Each pixel takes four bytes with alpha last. Nothing
    // here checks the range, so callers must keep x and y on the canvas.
    const engine::Image& image = canvas.canvas().image();
    return image.row(image.height - 1 - y)[x * 4 + 3];
}

// A 2 x 2 opaque brush: at the calligraphy row's scale 0.5 it covers exactly
// one canvas pixel when centred on a pixel centre.
Sprite* pixelBrush() {
    engine::Image image(2, 2);
    for (auto& byte : image.pixels) byte = 255;
    return Sprite::createWithTexture(engine::Texture::create(image, "test/pixel.png"));
}

// Anchoring at the middle makes the given position the area's centre: centre (100, 30) with size
// 200 x 60 spans 0..200 by 0..60, the whole of a canvas that size.
engine::Node* areaNode(Vec2 centre, engine::Size size) {
    engine::Node* area = engine::Node::create();
    area->setAnchorPoint({0.5f, 0.5f});
    area->setPosition(centre);
    area->setContentSize(size);
    return area;
}

// The length is the distance from the location to the previous one, and the stamps are the count
// stampBrush must return for it.
struct StrokeCase {
    float length;
    int stamps;
};

class StampingTest : public ::testing::TestWithParam<StrokeCase> {};

TEST_P(StampingTest, StampsOncePerWholeUnitFromTheLocationTowardThePrevious) {
    WritingHarness harness;
    const StrokeCase c = GetParam();
    const StampingRow& row = stampingRow(StampingScreen::Calligraphy);
    engine::RefPtr<RenderTexture> canvas = RenderTexture::create(200, 60);
    engine::RefPtr<Sprite> brush = pixelBrush();
    engine::RefPtr<engine::Node> area = areaNode({100, 30}, {200, 60});
    const Vec2 location{20.5f, 30.5f};
    // The previous location lies to the right, so the stamps run rightward from pixel 20.
    const Vec2 previous = location + Vec2{c.length, 0};

    EXPECT_EQ(stampBrush(row, *canvas, *brush, *area, location, previous), c.stamps);
    // Stamp i lies at t = i / length from the location toward the previous
    // location; with the brush one pixel wide that is pixel 20 + i * (1)...
    for (int i = 0; i < c.stamps; ++i) {
        // Mathematically this is location.x + i. Starting at the middle of a pixel keeps small
        // float errors from moving the floor to a neighbour: for length 5.5, stamp 4 lands near
        // 24.5, which is pixel 24.
        const float x = location.x + c.length * (static_cast<float>(i) / c.length);
        EXPECT_GT(inkAt(*canvas, static_cast<int>(std::floor(x)), 30), 200) << "stamp " << i;
    }
    // ...and nothing beyond the last stamp, nor at the previous location.
    const int firstClear = 20 + c.stamps;
    // With 5 stamps on pixels 20 to 24, pixel 25 must be clear. With no stamps this is pixel 20
    // itself, so the short moves are shown to leave even their own location blank.
    EXPECT_EQ(inkAt(*canvas, firstClear, 30), 0);
    EXPECT_EQ(inkAt(*canvas, 19, 30), 0);
}

// A move must be longer than 1 unit to paint at all; beyond that its whole units count. That is
// why 1.0 gives nothing although 40.0 gives all 40.
INSTANTIATE_TEST_SUITE_P(Lengths, StampingTest,
                         ::testing::Values(StrokeCase{0.5f, 0}, StrokeCase{1.0f, 0},
                                           StrokeCase{1.01f, 1}, StrokeCase{5.5f, 5},
                                           StrokeCase{40.0f, 40}));

TEST(Stamping, AFiveAndAHalfUnitMovePlacesItsStampsAtTheStatedFractions) {
    WritingHarness harness;
    const StampingRow& row = stampingRow(StampingScreen::Calligraphy);
    engine::RefPtr<RenderTexture> canvas = RenderTexture::create(200, 200);
    engine::RefPtr<Sprite> brush = pixelBrush();
    engine::RefPtr<engine::Node> area = areaNode({100, 100}, {200, 200});
    // A diagonal move: the stamps sit at L + (P - L) * i / 5.5, i = 0..4.
    const Vec2 location{50.5f, 50.5f};
    // The square root of 3.3 * 3.3 + 4.4 * 4.4 = 30.25 is 5.5, so five whole units fit.
    const Vec2 previous = location + Vec2{3.3f, 4.4f};  // 5.5 units long
    ASSERT_EQ(stampBrush(row, *canvas, *brush, *area, location, previous), 5);
    // The brush is left where it last stamped, which exposes the position of stamp 4 exactly: x =
    // 50.5 + 2.4 = 52.9 and y = 50.5 + 3.2 = 53.7.
    EXPECT_NEAR(brush->getPositionX(), location.x + 3.3f * 4 / 5.5f, 1e-4);
    EXPECT_NEAR(brush->getPositionY(), location.y + 4.4f * 4 / 5.5f, 1e-4);
    for (int i = 0; i < 5; ++i) {
        const Vec2 at = location + (previous - location) * (static_cast<float>(i) / 5.5f);
        // Off the pixel centres a stamp can spread over neighbouring pixels, so the check asks for
        // some ink and not for a nearly opaque pixel.
        EXPECT_GT(inkAt(*canvas, static_cast<int>(at.x), static_cast<int>(at.y)), 0) << i;
    }
}

struct MarginCase {
    StampingScreen screen;
    Vec2 offsetFromCorner;  // from the area's bottom-left corner, or the top-right if negative
    // This flag alone picks the corner; the sign of the offset is not looked at, so a negative
    // offset needs it set to true.
    bool fromTopRight;
    bool inside;
};

class WritingAreaTest : public ::testing::TestWithParam<MarginCase> {};

TEST_P(WritingAreaTest, OnlyLocationsStrictlyInsideTheMarginsAreInside) {
    WritingHarness harness;
    const MarginCase c = GetParam();
    engine::RefPtr<engine::Node> area = areaNode({300, 200}, {400, 300});  // 100..500, 50..350
    // These corners repeat the area's edges by hand and must change along with its centre or size.
    // For tracing, the offset (40, 100) gives (140, 150), exactly on the left margin and therefore
    // outside, while 140.01 is inside.
    const Vec2 corner = c.fromTopRight ? Vec2{500, 350} : Vec2{100, 50};
    EXPECT_EQ(insideWritingArea(stampingRow(c.screen), *area, corner + c.offsetFromCorner),
              c.inside);
}

using S = StampingScreen;
// Pairs 0.01 apart pin each tracing margin from both sides. Apart from the last case, the other
// coordinate lies well within its margins, so a single side decides the outcome.
INSTANTIATE_TEST_SUITE_P(Margins, WritingAreaTest,
                         ::testing::Values(
                             // Tracing: left 40, right 30, bottom 20, top 30, strict.
                             MarginCase{S::Tracing, {40, 100}, false, false},
                             MarginCase{S::Tracing, {40.01f, 100}, false, true},
                             MarginCase{S::Tracing, {-30, -100}, true, false},
                             MarginCase{S::Tracing, {-30.01f, -100}, true, true},
                             MarginCase{S::Tracing, {100, 20}, false, false},
                             MarginCase{S::Tracing, {100, 20.01f}, false, true},
                             MarginCase{S::Tracing, {-100, -30}, true, false},
                             MarginCase{S::Tracing, {-100, -30.01f}, true, true},
                             // Calligraphy and lessons: 10 on every side.
                             MarginCase{S::Calligraphy, {10, 100}, false, false},
                             MarginCase{S::Calligraphy, {10.01f, 100}, false, true},
                             MarginCase{S::Lessons, {-10, -100}, true, false},
                             MarginCase{S::Lessons, {-10.01f, -10.01f}, true, true}));

TEST(Stamping, NothingIsPaintedForALocationOutsideTheAreaWhateverThePreviousOne) {
    WritingHarness harness;
    const StampingRow& row = stampingRow(StampingScreen::Calligraphy);
    engine::RefPtr<RenderTexture> canvas = RenderTexture::create(200, 60);
    engine::RefPtr<Sprite> brush = pixelBrush();
    // The area spans 50..150 by 10..50. The location (5, 30) is on the canvas but left of the
    // area, while the previous location is well inside it, so only the location can be what stops
    // the painting.
    engine::RefPtr<engine::Node> area = areaNode({100, 30}, {100, 40});
    EXPECT_EQ(stampBrush(row, *canvas, *brush, *area, {5, 30}, {100, 30}), 0);
    EXPECT_EQ(canvas->canvas().drawnBounds().size.width, 0);
}

// A finger slid in from far beyond the screen: the move inks the row from
// the location to the canvas's edge, as any move along that line would, and
// stamps no further than a stamp can still reach the canvas.
TEST(Stamping, AMoveFromFarAwayInksUpToTheCanvasEdgeAndStopsThere) {
    WritingHarness harness;
    const StampingRow& row = stampingRow(StampingScreen::Calligraphy);
    // A fresh canvas for each distance keeps earlier ink from satisfying the checks. An int cannot
    // hold 1e18, so a stamp count taken straight from the length would overflow; the limit has to
    // come before the conversion.
    for (const float far : {1e4f, 1e9f, 1e18f}) {
        engine::RefPtr<RenderTexture> canvas = RenderTexture::create(200, 60);
        engine::RefPtr<Sprite> brush = pixelBrush();
        engine::RefPtr<engine::Node> area = areaNode({100, 30}, {200, 60});
        const int stamps = stampBrush(row, *canvas, *brush, *area, {20.5f, 30.5f}, {far, 30.5f});
        // The canvas's farthest corner from the location, the brush's
        // diagonal at half scale, one texel of sampling: about 186 units.
        EXPECT_GE(stamps, 180) << far;
        EXPECT_LE(stamps, 190) << far;
        // Pixels 20 to 199 are 180 pixels, and a brush one pixel wide needs a stamp for each,
        // which is where the lower bound of 180 comes from.
        for (int x = 20; x < 200; ++x) EXPECT_GT(inkAt(*canvas, x, 30), 200) << far << " at " << x;
        EXPECT_EQ(inkAt(*canvas, 19, 30), 0) << far;
    }
}

TEST(Stamping, AMoveOfNoFiniteLengthPaintsNothing) {
    WritingHarness harness;
    const StampingRow& row = stampingRow(StampingScreen::Calligraphy);
    constexpr float kInfinity = std::numeric_limits<float>::infinity();
    // The last pair has finite coordinates, but their squares overflow a float, so the computed
    // length is infinite. NaN needs its own case because ordered comparisons with it are false,
    // and a plain "too short" test would let it through.
    for (const Vec2 previous :
         {Vec2{kInfinity, 30}, Vec2{std::nanf(""), 30}, Vec2{-3e38f, 3e38f}}) {
        engine::RefPtr<RenderTexture> canvas = RenderTexture::create(200, 60);
        engine::RefPtr<Sprite> brush = pixelBrush();
        engine::RefPtr<engine::Node> area = areaNode({100, 30}, {200, 60});
        // The location is inside the area, so the zero comes from the length and not from the
        // margins.
        EXPECT_EQ(stampBrush(row, *canvas, *brush, *area, {20.5f, 30.5f}, previous), 0);
        EXPECT_EQ(canvas->canvas().drawnBounds().size.width, 0);
    }
}

TEST(Stamping, TheTracingBrushIsTurnedByWholeDegreesShrunkAndInkedBlack) {
    WritingHarness harness;
    const StampingRow& row = stampingRow(StampingScreen::Tracing);
    engine::RefPtr<engine::Scene> screen = engine::Scene::create();
    // The canvas comes back already added to the screen, as large as the design size and centred
    // on it, whereas the brush below has no parent and is only drawn through stampBrush.
    engine::RefPtr<RenderTexture> canvas = createBrushCanvas(screen.get());
    ASSERT_TRUE(canvas);
    EXPECT_EQ(canvas->getContentSize(), (engine::Size{1136, 640}));
    EXPECT_EQ(canvas->getPosition(), (Vec2{568, 320}));
    EXPECT_EQ(canvas->getParent(), screen.get());
    engine::RefPtr<Sprite> brush = createBrush(row);
    EXPECT_EQ(brush->picture(), "MainGame/fire.png");
    EXPECT_EQ(brush->getOpacity(), 80);
    EXPECT_EQ(brush->getParent(), nullptr);
    engine::RefPtr<engine::Node> area = areaNode({568, 320}, {600, 500});

    // Zero degrees is a valid turn, so one call proves nothing; among 50 calls at least one must
    // leave the brush at another angle.
    bool turned = false;
    for (int i = 0; i < 50; ++i) {
        ASSERT_EQ(stampBrush(row, *canvas, *brush, *area, {500, 300}, {502, 300}), 2);
        const float degrees = brush->getRotation();
        // A number equal to its own floor has no fraction, so this checks for whole degrees.
        EXPECT_EQ(degrees, std::floor(degrees));
        EXPECT_GE(degrees, 0);
        EXPECT_LT(degrees, 360);
        turned = turned || degrees != 0;
    }
    EXPECT_TRUE(turned);
    EXPECT_FLOAT_EQ(brush->getScale(), 0.6f);
    EXPECT_EQ(brush->getColor(), engine::Color3B::black());
    // At opacity 80 and with a changing angle the exact alpha is not fixed, so only the presence
    // of ink is checked.
    EXPECT_GT(inkAt(*canvas, 500, 300), 0);
}

TEST(Stamping, TheSoftBrushesKeepTheirColourAndAngle) {
    WritingHarness harness;
    for (StampingScreen screen : {StampingScreen::Calligraphy, StampingScreen::Lessons}) {
        const StampingRow& row = stampingRow(screen);
        engine::RefPtr<Sprite> brush = createBrush(row);
        EXPECT_EQ(brush->picture(), "MainGame/fireBlack.png");
        EXPECT_EQ(brush->getOpacity(), 255);
        engine::RefPtr<RenderTexture> canvas = RenderTexture::create(100, 100);
        engine::RefPtr<engine::Node> area = areaNode({50, 50}, {100, 100});
        // The settings are read after a stroke, so a turn or a tint applied while stamping would
        // show up too.
        stampBrush(row, *canvas, *brush, *area, {50, 50}, {55, 50});
        EXPECT_EQ(brush->getRotation(), 0);
        EXPECT_FLOAT_EQ(brush->getScale(), 0.5f);
        EXPECT_EQ(brush->getColor(), engine::Color3B::white());
    }
}

}  // namespace
}  // namespace writing_test
