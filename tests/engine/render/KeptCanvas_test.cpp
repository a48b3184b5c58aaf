// A kept canvas draws only where a batch differs from the one before; each
// frame must still equal the whole batch drawn afresh.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/render/Canvas.h"
#include "engine/render/Texture.h"
#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

using testing::gradient;
using testing::solid;

// Shared by the table of cases and the first two single tests. The tests that count redrawn pixels
// more closely declare larger sizes of their own.
constexpr int kWidth = 70, kHeight = 50;
constexpr Color4F kWhite{1, 1, 1, 1};

// The full source rectangle of a texture, in texels, so that a draw takes all of it; a 9 x 7 glow
// gives {0, 0, 9, 7}.
Rect whole(const Texture& t) { return {0, 0, float(t.width()), float(t.height())}; }

// What the frames draw from; some of it changes between frames.
struct Pictures {
    RefPtr<Texture> background = Texture::create(gradient(kWidth, kHeight));
    // The loops cut a hole 6 texels wide and 4 high, at x 6 to 11 and y 5 to 8, through which
    // whatever lies beneath the cover must go on showing.
    RefPtr<Texture> cover = [] {
        Image image = gradient(20, 16);
        for (int y = 5; y < 9; ++y) {
            for (int x = 6; x < 12; ++x) testing::setTexel(image, x, y, {0, 0, 0, 0});
        }
        return Texture::create(std::move(image));
    }();
    // Alpha 120 here and 200 in the next picture leave both translucent, so what lies beneath
    // shows through and the order of overlapping draws matters.
    RefPtr<Texture> glow = Texture::create(solid(9, 7, {80, 40, 20, 120}));
    RefPtr<Texture> other = Texture::create(solid(9, 7, {10, 90, 10, 200}));
    // These two canvases outlive a frame and are not cleared between frames unless a case does it,
    // so what is drawn into them piles up.
    Canvas inset{12, 10};
    Canvas ink{kWidth, kHeight};
    Image plain = solid(6, 6, {0, 0, 120, 160});
};

using Frame = std::function<void(Canvas&, Pictures&, int frame)>;

// One scenario of six frames. Each frame calls draw twice, on the kept canvas and on a fresh one,
// so draw must depend on nothing but the pictures and the frame number, and must leave the
// pictures as they were.
struct Case {
    std::string name;
    Frame draw;
    // Between frames, done to the pictures or to the kept canvas itself.
    std::function<void(Pictures&, Canvas& kept, int frame)> between = {};
};

// Covers the whole canvas, so a frame that starts with it owes nothing to the pixels left from the
// frame before.
void backdrop(Canvas& c, Pictures& p) {
    c.clear({0, 0, 0, 255});
    c.drawTexture(*p.background, whole(*p.background), Affine::identity(), kWhite);
}

// Built on the first call and then shared, since the test parameters are indices into this list. A
// new case needs nothing but an entry here, as the range of parameters is taken from its size.
const std::vector<Case>& cases() {
    static const std::vector<Case> all = {
        {"a soft picture moves by fractions of a unit",
         [](Canvas& c, Pictures& p, int f) {
             backdrop(c, p);
             // The glow's x runs 3, 5.5, 8, 10.5 and its y 4, 4.75, 5.5, 6.25, so its edges fall
             // between pixels in some frames and on them in others.
             c.drawTexture(*p.glow, whole(*p.glow),
                           Affine::translation(3 + 2.5f * f, 4 + 0.75f * f), kWhite);
         }},
        {"an opaque cover moves and uncovers what it hid",
         [](Canvas& c, Pictures& p, int f) {
             backdrop(c, p);
             c.drawTexture(*p.glow, whole(*p.glow), Affine::translation(20, 20), kWhite);
             // The glow spans x 20 to 29. The cover's left edge goes 10, 17, 24, 31, so the glow
             // is partly hidden at first and wholly uncovered from frame 3 on.
             c.drawTexture(*p.cover, whole(*p.cover), Affine::translation(10.0f + 7 * f, 15),
                           kWhite);
         }},
        {"a picture leaves and the ones after it stay",
         [](Canvas& c, Pictures& p, int f) {
             backdrop(c, p);
             // In odd frames the glow is missing and the next picture comes one place earlier in
             // the batch, though it stays where it was on the canvas.
             if (f % 2 == 0)
                 c.drawTexture(*p.glow, whole(*p.glow), Affine::translation(5, 5), kWhite);
             c.drawTexture(*p.other, whole(*p.other), Affine::translation(40, 30), kWhite);
         }},
        {"two overlapping pictures swap order",
         [](Canvas& c, Pictures& p, int f) {
             backdrop(c, p);
             // The first place is (30, 20) and the second (34, 23), so the two pictures share 5 x
             // 4 pixels. Swapping them changes both where each lies and which is blended on top
             // there.
             const Texture& first = f % 2 ? *p.glow : *p.other;
             const Texture& second = f % 2 ? *p.other : *p.glow;
             c.drawTexture(first, whole(first), Affine::translation(30, 20), kWhite);
             c.drawTexture(second, whole(second), Affine::translation(34, 23), kWhite);
         }},
        {"a picture moves beneath a cover with a hole in it",
         [](Canvas& c, Pictures& p, int f) {
             backdrop(c, p);
             // With the cover at (10, 15) its hole shows canvas x 16 to 22, y 20 to 24. The glow
             // fills that at frame 0 and by frame 5 has its left edge at 21.5, so a change beneath
             // the cover has to reach the hole.
             c.drawTexture(*p.glow, whole(*p.glow),
                           Affine::translation(14 + 1.5f * f, 17 + 0.5f * f), kWhite);
             c.drawTexture(*p.cover, whole(*p.cover), Affine::translation(10, 15), kWhite);
         }},
        {"pictures are born and gone among others that stay",
         [](Canvas& c, Pictures& p, int f) {
             backdrop(c, p);
             // Gives 1, 4, 2, 5, 3 and 1 glows in frames 0 to 5, so the count both rises and falls
             // while the last picture stays put.
             for (int k = 0; k < (f * 3) % 5 + 1; ++k) {
                 c.drawTexture(*p.glow, whole(*p.glow),
                               Affine::translation(float(4 + 11 * k), 3.5f + float(f + k) * 2) *
                                   Affine::rotation(0.4f * float(f - k)),
                               kWhite, BlendMode::Additive);
             }
             c.drawTexture(*p.other, whole(*p.other), Affine::translation(30, 30), kWhite);
         }},
        {"tint, rotation and blending change",
         [](Canvas& c, Pictures& p, int f) {
             backdrop(c, p);
             // Runs 0.3, 0.5, 0.7 and round again. It scales colour and alpha together, while the
             // blend mode alternates with a period of two, so the pairs of tint and mode differ in
             // all six frames.
             const float k = 0.3f + 0.2f * float(f % 3);
             c.drawTexture(*p.glow, whole(*p.glow),
                           Affine::translation(30, 25) * Affine::rotation(0.2f * float(f)),
                           {k, k, k, k}, f % 2 ? BlendMode::Additive : BlendMode::Normal);
             c.fillRect(Affine::translation(50, 5), {10, 8}, {0, 0, 0.1f * float(f), 0.5f});
         }},
        {"a canvas shown inside is drawn into",
         [](Canvas& c, Pictures& p, int) {
             backdrop(c, p);
             // This call is the same in each frame. What differs is the content of the inset
             // canvas, so comparing the draw's arguments alone would miss the change.
             c.drawCanvas(p.inset, false, {0, 0, 12, 10}, Affine::translation(25.5f, 12), kWhite);
         },
         [](Pictures& p, Canvas&, int f) {
             if (f == 1) return;  // one frame with nothing new in it
             // Squares 3 wide, each one unit right of the last, overlap at half opacity, so the
             // inset depends on all the earlier fills and not just the newest.
             p.inset.fillRect(Affine::translation(float(f), 2), {3, 3}, {0.5f, 0, 0, 0.5f});
         }},
        {"a render target's ink is stamped, cleared and stamped again",
         [](Canvas& c, Pictures& p, int f) {
             backdrop(c, p);
             // From frame 3 the same ink is shown half a unit to the right, so its placement
             // changes as well as its content.
             const Affine at = f < 3 ? Affine::identity() : Affine::translation(0.5f, 0);
             c.drawCanvasDrawn(p.ink, at, kWhite);
         },
         [](Pictures& p, Canvas&, int f) {
             // Frame 4 clears the ink and stamps nothing, so the pixels where it was shown must go
             // back to the bare background.
             if (f == 4) return p.ink.clear({0, 0, 0, 0});
             // Far apart, so that the drawn bounds span most of the surface.
             for (int k = 0; k < 3; ++k) {
                 p.ink.drawTexture(*p.glow, whole(*p.glow),
                                   Affine::translation(float(5 + 20 * k + f), float(3 + 11 * f)) *
                                       Affine::rotation(0.3f * float(k)),
                                   kWhite);
             }
         }},
        {"a plain picture changed in place is drawn again",
         [](Canvas& c, Pictures& p, int) {
             backdrop(c, p);
             c.drawImage(p.plain, false, {0, 0, 6, 6}, Affine::translation(8, 30), kWhite);
         },
         [](Pictures& p, Canvas&, int f) {
             // Frames 1 to 5 turn the texels in columns 1 to 5 of row 2 red, one more each time.
             // The image object and its size stay the same, so the texels alone tell that it
             // changed.
             testing::setTexel(p.plain, f % 6, 2, {200, 0, 0, 255});
         }},
        {"the clip grows from the middle",
         [](Canvas& c, Pictures& p, int f) {
             c.clear({0, 0, 0, 255});
             // The clip goes from 4 x 4 at (30, 20) to 54 x 44 at (5, 0). It is set after the
             // clear, so the black reaches the whole canvas and the background just the clipped
             // part.
             c.setClip({30.0f - 5 * f, 20.0f - 4 * f, 10.0f * f + 4, 8.0f * f + 4});
             c.drawTexture(*p.background, whole(*p.background), Affine::identity(), kWhite);
             c.resetClip();
         }},
        {"the kept pixels are drawn over between frames",
         [](Canvas& c, Pictures& p, int) {
             backdrop(c, p);
             // The batch never differs here, so a kept canvas that went by the batch alone would
             // leave the foreign pixels standing.
             c.drawTexture(*p.glow, whole(*p.glow), Affine::translation(12, 9), kWhite);
         },
         [](Pictures&, Canvas& kept, int f) {
             if (f % 2) {
                 // Odd frames spoil the whole surface through a canvas call, even ones a single
                 // texel written straight into the image; both must be noticed and drawn over.
                 kept.clear({255, 0, 0, 255});
             } else {
                 testing::setTexel(kept.image(), 33, 20, {0, 255, 0, 255});
             }
         }},
    };
    return all;
}

// Scans row by row and names the first pixel that differs, or gives "none". The size is taken from
// the first image, so the second must be at least as large.
std::string firstDifference(const Image& a, const Image& b) {
    for (int y = 0; y < a.height; ++y) {
        for (int x = 0; x < a.width; ++x) {
            if (testing::texelAt(a, x, y) != testing::texelAt(b, x, y)) {
                return "pixel " + std::to_string(x) + ", " + std::to_string(y);
            }
        }
    }
    return "none";
}

// The boxes are half-open, x0 to x1 and y0 to y1, and no boxes give 0. Pixels that two boxes share
// would be counted twice. Widening to long comes before the multiplication.
long area(const std::vector<Canvas::Box>& boxes) {
    long sum = 0;
    for (const Canvas::Box& b : boxes) sum += long(b.x1 - b.x0) * (b.y1 - b.y0);
    return sum;
}

class KeptCanvasTest : public ::testing::TestWithParam<std::size_t> {
protected:
    // Runs after each case, even when an ASSERT has left the test body early. The plain tests
    // below drain the pool as their last step instead.
    void TearDown() override { AutoreleasePool::instance().drain(); }
};

TEST_P(KeptCanvasTest, EveryFrameEqualsTheBatchDrawnAfresh) {
    const Case& c = cases()[GetParam()];
    Pictures pictures;
    Canvas kept(kWidth, kHeight);
    // The fresh canvas below is left without this and is made anew each frame, so it has no
    // earlier batch to build on and serves as the reference.
    kept.setRetained(true);
    // Follows the kept canvas by the boxes it reports changed, as a host does.
    testing::ShownCopy shown;
    for (int frame = 0; frame < 6; ++frame) {
        // Changes come before either canvas draws, so both see the same pictures. Frame 0 is
        // skipped because there is no earlier frame to differ from.
        if (frame > 0 && c.between) c.between(pictures, kept, frame);
        kept.beginBatch();
        c.draw(kept, pictures, frame);
        kept.endBatch();
        Canvas fresh(kWidth, kHeight);
        fresh.beginBatch();
        c.draw(fresh, pictures, frame);
        fresh.endBatch();
        ASSERT_EQ(firstDifference(std::as_const(kept).image(), fresh.image()), "none")
            << c.name << ", frame " << frame;
        // Checks the reported boxes and not just the pixels: if the canvas were right but a box
        // were missing from its report, the comparison above would pass and the one below would
        // fail.
        ASSERT_TRUE(shown.update(kept)) << c.name << ", frame " << frame;
        ASSERT_EQ(firstDifference(shown.pixels, fresh.image()), "none")
            << c.name << ", the copy after frame " << frame;
    }
}

// The end of the range is excluded, so the indices run from 0 to one less than the number of
// cases.
INSTANTIATE_TEST_SUITE_P(Changes, KeptCanvasTest, ::testing::Range<std::size_t>(0, cases().size()));

TEST(KeptCanvas, ABatchThatChangesNothingLeavesTheContentAsItWas) {
    Pictures pictures;
    Canvas kept(kWidth, kHeight);
    kept.setRetained(true);
    const auto frame = [&](float x) {
        kept.beginBatch();
        backdrop(kept, pictures);
        kept.drawTexture(*pictures.glow, whole(*pictures.glow), Affine::translation(x, 7), kWhite);
        kept.endBatch();
    };
    frame(4);
    const std::uint64_t drawn = kept.contentId();
    // The same batch again must keep the content id, not merely the pixels, since a host can use
    // the id to skip its copy.
    frame(4);
    EXPECT_EQ(kept.contentId(), drawn);
    EXPECT_TRUE(kept.changedSince(drawn).empty());
    frame(5);
    EXPECT_NE(kept.contentId(), drawn);
    AutoreleasePool::instance().drain();
}

TEST(KeptCanvas, ReportsOnlyTheBoxesItDrewAgainSinceTheFrameJustBefore) {
    Pictures pictures;
    Canvas kept(kWidth, kHeight);
    kept.setRetained(true);
    testing::ShownCopy shown;
    const auto frame = [&](float x) {
        kept.beginBatch();
        backdrop(kept, pictures);
        kept.drawTexture(*pictures.glow, whole(*pictures.glow), Affine::translation(x, 7), kWhite);
        kept.endBatch();
    };
    const long all = long(kWidth) * kHeight;
    frame(4);
    ASSERT_TRUE(shown.update(kept));
    EXPECT_EQ(shown.copied, all) << "the first frame";
    const std::uint64_t first = kept.contentId();
    // The glow moves from x 4 to 13 over to x 40 to 49, so both places need drawing again but not
    // the whole canvas.
    frame(40);
    ASSERT_TRUE(shown.update(kept));
    EXPECT_GT(shown.copied, 0);
    EXPECT_LT(shown.copied, all) << "only the tiles the glow left and reached";
    ASSERT_TRUE(shown.update(kept));
    EXPECT_EQ(shown.copied, 0) << "nothing drawn since";
    // A copy two frames behind, or of a frame since changed by other means,
    // is copied whole.
    frame(41);
    // The first id is now two changed frames back, and the canvas answers with boxes for one step
    // alone. For an id it cannot follow it must report everything, lest a host keep stale pixels.
    EXPECT_EQ(area(kept.changedSince(first)), all);
    EXPECT_EQ(area(kept.changedSince(0)), all);
    ASSERT_TRUE(shown.update(kept));
    EXPECT_LT(shown.copied, all);
    // This frame is not copied, so the copy still holds the id of the frame before it when the
    // texel is then written by hand.
    frame(42);
    testing::setTexel(kept.image(), 60, 40, {0, 255, 0, 255});
    EXPECT_EQ(area(kept.changedSince(shown.shown)), all) << "touched after the batch";
    frame(43);
    ASSERT_TRUE(shown.update(kept));
    EXPECT_EQ(shown.copied, all) << "touched before the batch";
    AutoreleasePool::instance().drain();
}

TEST(KeptCanvas, AStampIntoAShownCanvasRedrawsOnlyTheTilesItTouches) {
    // The canvas is 8 by 5 tiles. The limits below are counted in whole tiles, as ink drawn into a
    // shown canvas is followed by tile and not by pixel.
    constexpr int w = 256, h = 160, tile = 32;
    RefPtr<Texture> background = Texture::create(gradient(w, h));
    RefPtr<Texture> dot = Texture::create(solid(3, 3, {0, 0, 0, 200}));
    Canvas ink(w, h);
    const auto stamp = [&](float x, float y) {
        ink.drawTexture(*dot, whole(*dot), Affine::translation(x, y), kWhite);
    };
    // Ink in two far corners: its drawn bounds cover nearly everything.
    stamp(2, 2);
    stamp(250, 150);
    Canvas kept(w, h);
    kept.setRetained(true);
    const auto frame = [&](Canvas& c) {
        c.beginBatch();
        c.clear({0, 0, 0, 255});
        c.drawTexture(*background, whole(*background), Affine::identity(), kWhite);
        c.drawCanvasDrawn(ink, Affine::identity(), kWhite);
        c.endBatch();
    };
    frame(kept);
    std::uint64_t shown = kept.contentId();
    struct Step {
        const char* what;
        std::function<void()> change;
        // An upper limit and not an exact figure, so drawing less than this still passes.
        long mostArea;
    };
    // The 3 x 3 dot at (100, 70) stays in the tile from (96, 64), which allows 1024 pixels. At
    // (127, 63) it crosses x 128 and y 64, so it touches four tiles, 4096 pixels.
    const Step steps[] = {
        {"one stamp inside a tile", [&] { stamp(100, 70); }, tile * tile},
        {"a stamp across a tile corner", [&] { stamp(127, 63); }, 4 * tile * tile},
        {"a stroke of stamps between two frames",
         [&] {
             // The twenty dots cover x 40 to 62 and y 100 to 103, within one tile; the limit
             // leaves room for two.
             for (int k = 0; k < 20; ++k) stamp(40.0f + float(k), 100);
         },
         2 * tile * tile},
        {"nothing", [] {}, 0},
    };
    for (const Step& step : steps) {
        step.change();
        frame(kept);
        EXPECT_LE(area(kept.changedSince(shown)), step.mostArea) << step.what;
        // Moved on at each step, because changes are reported in part from the latest id before;
        // an older one would give the whole canvas.
        shown = kept.contentId();
        Canvas fresh(w, h);
        frame(fresh);
        ASSERT_EQ(firstDifference(std::as_const(kept).image(), fresh.image()), "none") << step.what;
    }
    AutoreleasePool::instance().drain();
}

TEST(KeptCanvas, AMovingOrTurningPictureRedrawsOnlyWhereItWasAndIsShown) {
    constexpr int w = 256, h = 160;
    RefPtr<Texture> background = Texture::create(gradient(w, h));
    RefPtr<Texture> glow = Texture::create(solid(9, 7, {80, 40, 20, 120}));
    RefPtr<Texture> cover = Texture::create(solid(40, 40, {10, 90, 10, 255}));
    struct Step {
        const char* what;
        Affine glowAt;
        long mostArea;
    };
    // Each placement after the first is compared with the one before it.
    const auto turned = [](float angle) {
        // Brings the glow's centre, (4.5, 3.5), to the origin, turns it there and then places it
        // at (60, 120). The centre thus stays put for every angle, and turning further redraws one
        // box instead of two.
        return Affine::translation(60, 120) * Affine::rotation(angle) *
               Affine::translation(-4.5f, -3.5f);
    };
    // Each placement after the first is compared with the one before it. A
    // placed glow's box is 10 x 8 pixels, a turned one's at most 14 x 14.
    const Step steps[] = {
        {"the first frame", Affine::translation(10, 10), long(w) * h},
        {"a small picture moves far", Affine::translation(200, 100), 2 * 10 * 8},
        {"it turns", turned(0.3f), 10 * 8 + 14 * 14},
        {"it turns a little more in place", turned(0.6f), 14 * 14},
        {"it moves beneath an opaque cover", Affine::translation(110, 60), 14 * 14},
        {"it moves on beneath the cover", Affine::translation(115.5f, 62.25f), 0},
        {"it comes out from under the cover", Affine::translation(150, 62), 10 * 8},
    };
    const auto frame = [&](Canvas& c, const Affine& glowAt) {
        c.beginBatch();
        c.clear({0, 0, 0, 255});
        c.drawTexture(*background, whole(*background), Affine::identity(), kWhite);
        c.drawTexture(*glow, whole(*glow), glowAt, kWhite);
        // Drawn last and fully opaque, so a glow lying wholly within its 40 x 40 pixels cannot
        // affect the result.
        c.drawTexture(*cover, whole(*cover), Affine::translation(100, 50), kWhite);
        c.endBatch();
    };
    Canvas kept(w, h);
    kept.setRetained(true);
    // Stands for no frame seen yet, so the first step is allowed the whole canvas.
    std::uint64_t shown = 0;
    for (const Step& step : steps) {
        frame(kept, step.glowAt);
        EXPECT_LE(area(kept.changedSince(shown)), step.mostArea) << step.what;
        shown = kept.contentId();
        Canvas fresh(w, h);
        frame(fresh, step.glowAt);
        ASSERT_EQ(firstDifference(std::as_const(kept).image(), fresh.image()), "none") << step.what;
    }
    AutoreleasePool::instance().drain();
}

TEST(KeptCanvas, ANewScreenRedrawsOnlyWhatItDoesNotShareWithTheOneBefore) {
    constexpr int w = 256, h = 160;
    RefPtr<Texture> background = Texture::create(gradient(w, h));
    // The next screen loads the same picture again: a texture of its own
    // over the same pixels.
    RefPtr<Texture> sameBackground = Texture::create(background->pixels(), "again");
    RefPtr<Texture> dot = Texture::create(solid(3, 3, {0, 0, 0, 200}));
    // Nothing is ever drawn into the first of these, so showing it must cost no pixels. The second
    // holds a single dot at (100, 70).
    Canvas empty(w, h), ink(w, h);
    ink.drawTexture(*dot, whole(*dot), Affine::translation(100, 70), kWhite);
    struct Step {
        const char* what;
        std::function<void(Canvas&)> draw;
        long mostArea;
    };
    const auto screen = [](Canvas& c, const Texture& back) {
        c.clear({0, 0, 0, 255});
        c.drawTexture(back, whole(back), Affine::identity(), kWhite);
    };
    // Each limit is relative to the step before. A 3 x 3 dot is allowed a box of 4 x 4, and the
    // last step pays for two: the dot that goes and the ink that comes. Changing between the two
    // equal backgrounds must add nothing.
    const Step steps[] = {
        {"the first screen", [&](Canvas& c) { screen(c, *background); }, long(w) * h},
        {"the next one shows the same picture", [&](Canvas& c) { screen(c, *sameBackground); }, 0},
        {"and an empty render target",
         [&](Canvas& c) {
             screen(c, *sameBackground);
             c.drawCanvasDrawn(empty, Affine::identity(), kWhite);
         },
         0},
        {"a screen with a dot of its own",
         [&](Canvas& c) {
             screen(c, *background);
             c.drawTexture(*dot, whole(*dot), Affine::translation(20, 20), kWhite);
         },
         4 * 4},
        {"a render target with ink instead",
         [&](Canvas& c) {
             screen(c, *background);
             c.drawCanvasDrawn(ink, Affine::identity(), kWhite);
         },
         2 * 4 * 4},
    };
    Canvas kept(w, h);
    kept.setRetained(true);
    std::uint64_t shown = 0;
    for (const Step& step : steps) {
        kept.beginBatch();
        step.draw(kept);
        kept.endBatch();
        EXPECT_LE(area(kept.changedSince(shown)), step.mostArea) << step.what;
        shown = kept.contentId();
        Canvas fresh(w, h);
        fresh.beginBatch();
        step.draw(fresh);
        fresh.endBatch();
        ASSERT_EQ(firstDifference(std::as_const(kept).image(), fresh.image()), "none") << step.what;
    }
    AutoreleasePool::instance().drain();
}

TEST(KeptCanvas, ChangesBetweenTwoLooksAreOneStepAndAClearOnlyWhatWasDrawn) {
    Canvas canvas(200, 100);
    const std::uint64_t before = canvas.contentId();
    for (int k = 0; k < 50; ++k) {
        // Fifty fills 2 wide, starting at x 10 to 59, together cover x 10 to 61: 51 by 2 pixels.
        // The id is not asked for between them, so they must come back as a single box.
        canvas.fillRect(Affine::translation(float(10 + k), 20), {2, 2}, {0, 0, 0, 1});
    }
    EXPECT_NE(canvas.contentId(), before);
    const std::vector<Canvas::Box> stroke = canvas.changedSince(before);
    ASSERT_EQ(stroke.size(), 1u);
    EXPECT_EQ(area(stroke), 51 * 2) << "the stroke's own box";
    const std::uint64_t drawn = canvas.contentId();
    EXPECT_TRUE(canvas.changedSince(drawn).empty());
    // Clearing to transparent changes nothing where the canvas was still empty, so the report
    // should hold the 102 pixels of the stroke and not all 20000.
    canvas.clear({0, 0, 0, 0});
    EXPECT_EQ(area(canvas.changedSince(drawn)), 51 * 2) << "the clear met ink only there";
    EXPECT_EQ(area(canvas.changedSince(before)), 200 * 100) << "two steps back";
}

TEST(KeptCanvas, TheSidesOfAMarginRoundTheCanvasChangeAloneNotTheWholeCanvas) {
    Canvas canvas(200, 100);
    const std::uint64_t before = canvas.contentId();
    const auto fill = [&](float x, float y, float w, float h) {
        canvas.fillRect(Affine::translation(x, y), {w, h}, {0, 0, 0, 1});
    };
    // The four sides meet without overlapping, so their areas add up exactly: 2 x 2000 + 2 x 800 =
    // 5600 pixels. One box round them all would be the full 20000.
    fill(0, 0, 200, 10);
    fill(0, 10, 10, 80);
    fill(190, 10, 10, 80);
    fill(0, 90, 200, 10);
    EXPECT_EQ(area(canvas.changedSince(before)), 2 * 200 * 10 + 2 * 10 * 80);
}

}  // namespace
}  // namespace engine
