// Scenes, object lifetime across frames, transitions and the cover fit.
#include "engine/runtime/Director.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/LateRelease.h"
#include "engine/render/ImageCodec.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Layer.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "hosts/headless/HeadlessHost.h"
#include "tests/engine/render/TempResources.h"
#include "tests/engine/render/TestPictures.h"

namespace engine {
namespace {

using hosts::headless::HeadlessHost;

// Shared by all probes and kept between tests, so a test that reads it clears it first. The order
// of entries is what the tests check.
std::vector<std::string> events;

// Journals its stage changes and its destruction.
class Probe : public Layer {
public:
    // Nobody owns the returned probe yet: without a parent or a RefPtr it is destroyed when the
    // frame ends.
    static Probe* create(std::string name) {
        Probe* p = createNode<Probe>();
        p->name = std::move(name);
        return p;
    }
    void onEnter() override {
        Layer::onEnter();
        // Frames count from 0 and the number is that of the frame in progress, so a change made
        // after three whole steps reads @3.
        events.push_back(name + ":enter@" + std::to_string(Director::instance().getTotalFrames()));
    }
    void onExit() override {
        events.push_back(name + ":exit@" + std::to_string(Director::instance().getTotalFrames()));
        Layer::onExit();
    }
    ~Probe() override { events.push_back(name + ":destroyed"); }
    std::string name;
};

// The scene itself journals nothing; its probe's entries stand for it, and the probe's destruction
// shows that the scene let go of it.
Scene* sceneWith(const std::string& name) {
    Scene* scene = Scene::create();
    scene->addChild(Probe::create(name));
    return scene;
}

TEST(Director, AnUnparentedObjectDiesAtFrameEndAParentedOneLives) {
    HeadlessHost host;
    events.clear();
    host.runScene(sceneWith("stage"));
    Probe::create("loose");
    // The root is already running, so the added probe enters at once, without waiting for a step.
    host.root()->addChild(Probe::create("kept"));
    // The two entries are the enters of "stage" and "kept"; "loose" is still alive and has never
    // entered.
    EXPECT_EQ(events.size(), 2u) << "nothing dies before the frame ends";
    host.step();
    EXPECT_EQ(events,
              (std::vector<std::string>{"stage:enter@0", "kept:enter@0", "loose:destroyed"}));
}

TEST(Director, ReplacingTakesEffectNextFrameAndTheOldSceneDies) {
    HeadlessHost host;
    events.clear();
    host.runScene(sceneWith("a"));
    // Runs frames 0, 1 and 2, so the replacement below happens in frame 3.
    host.step(3);
    // Only requests the change: the journal stays as it was until the next step, which exits the
    // old scene, enters the new one and then destroys the old.
    Director::instance().replaceScene(sceneWith("b"));
    EXPECT_EQ(events, (std::vector<std::string>{"a:enter@0"}));
    host.step();
    EXPECT_EQ(events,
              (std::vector<std::string>{"a:enter@0", "a:exit@3", "b:enter@3", "a:destroyed"}));
}

// A screen's pictures are large: dropping three of them in one frame
// would spend the frame unmapping them. A host with idle time gives one
// back after each frame; one without gets them all back a few frames on.
TEST(Director, ADroppedScenesPicturesGoBackInTheIdleTimeOrAFewFramesLater) {
    struct Case {
        int idlePieces;
        int framesUntilAllBack;
    };
    // One picture goes back per frame when there is idle time, so three pictures take three
    // frames.
    const int pictures = 3;
    for (const Case c : {Case{HeadlessHost::kIdlePiecesPerFrame, pictures},
                         Case{0, lateRelease::kFramesHeld + 1}}) {
        SCOPED_TRACE(c.idlePieces);
        HeadlessHost host;
        host.setIdlePieces(c.idlePieces);
        Scene* screen = Scene::create();
        for (int i = 0; i < pictures; ++i)
            screen->addChild(Sprite::createWithTexture(Texture::create(Image(1136, 640))));
        host.runScene(screen);
        // The held bytes are one total for the whole process, so enough frames pass here for
        // earlier leftovers to go. Without a start from zero the counts below would include them.
        host.step(lateRelease::kFramesHeld + 1);
        ASSERT_EQ(lateRelease::heldBytes(), 0u);

        Director::instance().replaceScene(Scene::create());
        // Four bytes per texel: 1136 x 640 x 4 is 2,908,160 bytes, and 8,724,480 for all three.
        const std::size_t picture = std::size_t(1136) * 640 * 4;
        std::vector<std::size_t> held;
        for (int frame = 0; frame < c.framesUntilAllBack; ++frame) {
            host.step();
            held.push_back(lateRelease::heldBytes());
        }
        EXPECT_EQ(held.back(), 0u);
        // With the last value known to be zero, each earlier one must be above zero; together they
        // pin the exact frame in which the memory is all back.
        held.pop_back();
        for (std::size_t bytes : held) {
            EXPECT_GT(bytes, 0u);
            EXPECT_LE(bytes, pictures * picture);
        }
    }
}

TEST(Director, AHeldLayerOutlivesItsReplacedScene) {
    HeadlessHost host;
    events.clear();
    // The RefPtr is a second owner beside the scene, so the scene's end alone does not destroy the
    // probe.
    RefPtr<Probe> held(Probe::create("held"));
    Scene* first = Scene::create();
    first->addChild(held.get());
    host.runScene(first);
    // No frame has run yet, so the switch happens in frame 0.
    Director::instance().replaceScene(sceneWith("next"));
    host.step(2);
    // Had the probe died with its scene, its destruction would be the last entry instead.
    EXPECT_EQ(events.back(), "next:enter@0");
    EXPECT_FALSE(held->isRunning());
    // Dropping the last reference destroys the probe at once; no frame has to end first.
    held.reset();
    EXPECT_EQ(events.back(), "held:destroyed");
}

TEST(Director, TransitionsEnterTheNewSceneAtTheStartAndExitTheOldAtTheEnd) {
    struct Case {
        const char* name;
        // A plain function pointer, which the lambdas below convert to because they capture
        // nothing and state this return type.
        TransitionScene* (*make)(float, Scene*);
    };
    const Case cases[] = {
        {"fade",
         [](float d, Scene* s) -> TransitionScene* { return TransitionFade::create(d, s); }},
        {"reveal",
         [](float d, Scene* s) -> TransitionScene* {
             return TransitionCentreReveal::create(d, s);
         }},
    };
    for (const Case& c : cases) {
        HeadlessHost host({}, {64, 32});
        events.clear();
        host.runScene(sceneWith("old"));
        // Frame 0 runs with the old scene alone, so the transition starts in frame 1.
        host.step();
        Director::instance().replaceScene(c.make(1.0f, sceneWith("new")));
        host.step();  // frame 1: the transition starts
        EXPECT_EQ(events, (std::vector<std::string>{"old:enter@0", "new:enter@1"})) << c.name;
        // Nothing is compared here; the call makes the host draw while both scenes are on the
        // stage.
        host.framebuffer();  // both scenes drawn mid-way
        host.step(59);       // frame 60: one second has passed
        // The full second has passed, yet the old scene has neither exited nor died: that belongs
        // to the following frame.
        EXPECT_EQ(events.size(), 2u) << c.name;
        host.step();  // frame 61: the old scene leaves
        EXPECT_EQ(events, (std::vector<std::string>{"old:enter@0", "new:enter@1", "old:exit@61",
                                                    "old:destroyed"}))
            << c.name;
        // The first child is the new scene's own probe, which describes itself as a Layer. A
        // transition still in place would have a scene there.
        EXPECT_EQ(host.root()->getChildren().front()->describe(), std::string("Layer"));
        EXPECT_EQ(Director::instance().getRunningScene(), host.root()) << "no transition left";
    }
}

// One flat colour per scene lets a pixel tell which scene it came from, or how much of each.
Scene* filled(Color4B color) {
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create(color));
    return scene;
}

TEST(Director, CrossFadeBlendsAndCentreRevealClipsHalfWay) {
    struct Pixel {
        int x, yFromTop;
        std::uint8_t r, b;
    };
    struct Case {
        const char* name;
        TransitionScene* (*make)(float, Scene*);
        std::vector<Pixel> expected;
    };
    const Case cases[] = {
        {"fade",
         [](float d, Scene* s) -> TransitionScene* { return TransitionFade::create(d, s); },
         {{0, 0, 128, 128}, {4, 2, 128, 128}}},
        // The new scene shows in the centred half-size rectangle (2..6, 1..3).
        {"reveal",
         [](float d, Scene* s) -> TransitionScene* { return TransitionCentreReveal::create(d, s); },
         {{0, 0, 255, 0}, {7, 3, 255, 0}, {2, 1, 0, 255}, {5, 2, 0, 255}, {6, 2, 255, 0}}},
    };
    for (const Case& c : cases) {
        HeadlessHost host({}, {8, 4});
        host.runScene(filled({255, 0, 0, 255}));
        Director::instance().replaceScene(c.make(1.0f, filled({0, 0, 255, 255})));
        // Thirty frames at sixty a second are half of the one-second transition. The fade then
        // mixes red and blue evenly, 255 / 2 or about 128 each; the reveal shows pure colours on
        // either side of its edge.
        host.step(30);
        const Image& frame = host.framebuffer();
        for (const Pixel& p : c.expected) {
            // Rows count from the top and a pixel takes four bytes, with red at 0, blue at 2 and
            // alpha at 3.
            const std::uint8_t* px = frame.row(p.yFromTop) + p.x * 4;
            // The tolerance of 2 leaves room for rounding in the blend. Alpha gets none: the frame
            // must stay opaque throughout.
            EXPECT_NEAR(px[0], p.r, 2) << c.name << " at " << p.x << "," << p.yFromTop;
            EXPECT_NEAR(px[2], p.b, 2) << c.name << " at " << p.x << "," << p.yFromTop;
            EXPECT_EQ(px[3], 255) << c.name;
        }
    }
}

TEST(Director, TouchesWaitForTheTransitionToEnd) {
    HeadlessHost host;
    // Counts calls, not fingers: one call may carry several touches.
    struct Tapped : Layer {
        int taps = 0;
        void touchesBegan(const std::vector<Touch*>&) override { ++taps; }
    };
    Scene* next = Scene::create();
    Tapped* layer = createNode<Tapped>();
    layer->setTouchEnabled(true);
    next->addChild(layer);
    host.runScene(Scene::create());
    Director::instance().replaceScene(TransitionFade::create(0.5f, next));
    // No frame has run since the replacement was requested, so the new scene is not on the stage
    // yet.
    host.touchBegan(0, {1, 1});
    EXPECT_EQ(layer->taps, 0);
    // Ends touch 0 so that the same id can begin afresh after the transition.
    host.touchEnded(0, {1, 1});
    host.advance(0.5);
    host.touchBegan(0, {1, 1});
    EXPECT_EQ(layer->taps, 1);
}

// The scale is the larger of the two ratios, so the design fills the screen and the excess is cut
// equally on both sides. For 1024 x 768 showing 1136 x 640 the ratios are 0.90 and 1.2; at 1.2 the
// design is 1363.2 pixels wide, 339.2 too many, so 169.6 pixels or 141.33 design units are lost on
// each side.
TEST(Director, CoverFitScalesByTheLargerRatioAndCentres) {
    struct Case {
        Size frame;
        Size design;
        float scale;
        Vec2 pixel;     // top-left origin, y down
        Vec2 expected;  // design units, y up
    };
    const Case cases[] = {
        {{1136, 640}, {1136, 640}, 1.0f, {0, 0}, {0, 640}},
        {{2272, 1280}, {1136, 640}, 2.0f, {2272, 1280}, {1136, 0}},
        // A 4:3 screen showing a 16:9 design: height fits, the sides are cut.
        {{1024, 768}, {1136, 640}, 1.2f, {512, 384}, {568, 320}},
        {{1024, 768}, {1136, 640}, 1.2f, {0, 768}, {(1363.2f - 1024) / 2 / 1.2f, 0}},
        // A wide screen showing the iPad design: width fits, top and bottom cut.
        {{2048, 1152}, {1024, 768}, 2.0f, {1024, 0}, {512, (1536 - 1152) / 2 / 2.0f + 576}},
    };
    HeadlessHost host;
    Director& director = Director::instance();
    for (const Case& c : cases) {
        // Both sizes are set for each case, so nothing carries over from the one before.
        director.setFrameSize(c.frame);
        director.setDesignResolutionSize(c.design.width, c.design.height);
        EXPECT_FLOAT_EQ(director.fitScale(), c.scale);
        // Pixels count down from the top and design units up from the bottom, so y is flipped as
        // well as scaled and shifted.
        const Vec2 p = director.convertToDesign(c.pixel);
        EXPECT_NEAR(p.x, c.expected.x, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_NEAR(p.y, c.expected.y, 1e-3) << c.frame.width << "x" << c.frame.height;
        EXPECT_EQ(director.getWinSize(), c.design);
    }
    // A 4:3 screen sees the middle 853.33 x 640 of the 16:9 design.
    director.setFrameSize({1024, 768});
    director.setDesignResolutionSize(1136, 640);
    const Rect visible = director.visibleRect();
    EXPECT_NEAR(visible.size.width, 1024 / 1.2f, 1e-3);
    EXPECT_NEAR(visible.minX(), (1136 - 1024 / 1.2f) / 2, 1e-3);
    EXPECT_EQ(visible.size.height, 640);
}

// Stopping and pausing differ: a stopped director runs no frames and its count stays at 0, while a
// paused one still counts frames and destroys loose objects at their end.
TEST(Director, StoppedAnimationRunsNoFramesPauseStillDrains) {
    HeadlessHost host;
    events.clear();
    host.runScene(Scene::create());
    Director& director = Director::instance();
    director.stopAnimation();
    host.step(5);
    EXPECT_EQ(director.getTotalFrames(), 0u);
    director.startAnimation();
    director.pause();
    Probe::create("loose");
    host.step();
    EXPECT_EQ(events, (std::vector<std::string>{"loose:destroyed"}));
    EXPECT_EQ(director.getTotalFrames(), 1u);
}

TEST(Director, PurgeEmptiesTheTextureCacheButShownTexturesLive) {
    HeadlessHost host;
    // The RefPtr gives this texture an owner besides the cache, which is why it can still be read
    // after the purge.
    RefPtr<Texture> shown(TextureCache::instance().addImage(Image(2, 2), "shown"));
    TextureCache::instance().addImage(Image(2, 2), "other");
    Director::instance().purgeCachedData();
    EXPECT_EQ(TextureCache::instance().size(), 0u);
    EXPECT_EQ(shown->width(), 2);
}

const std::vector<std::string>& thePage(Scene*) {
    // Static because a reference is returned, which must outlive the call.
    static const std::vector<std::string> pictures = {"Pictures/page.png"};
    return pictures;
}

// The idle work begins a piece only when the host says one still fits, and
// a host that gives it no pieces gets nothing prepared.
TEST(Director, IdleWorkDoesOnePieceForEachThatFits) {
    testing::TempResources resources;
    std::vector<std::uint8_t> png;
    // The picture is big enough to need more than four pieces, so the counts below can tell one
    // piece per call from all at once.
    ASSERT_TRUE(encodePng(testing::gradient(700, 420), png));
    resources.write("Pictures/page.png", png);
    HeadlessHost host;
    host.setIdlePieces(0);
    host.runScene(Scene::create());
    Director::instance().setForesight(thePage);
    host.step(30);
    TextureCache& cache = TextureCache::instance();
    EXPECT_FALSE(cache.isPrepared("Pictures/page.png"));

    int asked = 0;
    // The comma counts the question and then answers no. A single question shows that idle gives
    // up at the first refusal.
    Director::instance().idle([&asked] { return ++asked, false; });
    EXPECT_EQ(asked, 1);
    int pieces = 0;
    // The limit of 100 ends the loop if the picture never becomes ready.
    while (!cache.isPrepared("Pictures/page.png") && pieces < 100) {
        int left = 1;
        // Says yes once and then no: left goes from 1 to 0, and the second question finds 0. Each
        // call to idle therefore does one piece.
        Director::instance().idle([&left] { return left-- > 0; });
        ++pieces;
    }
    EXPECT_GT(pieces, 4);
    // As many pieces as the cache takes to prepare it by itself.
    cache.expect({});
    // Expecting nothing just before makes the cache start over; with the picture still prepared
    // there would be no steps left to count.
    cache.expect({"Pictures/page.png"});
    int alone = 0;
    while (cache.prepareStep()) ++alone;
    EXPECT_EQ(pieces, alone);

    // The host's own pieces after each frame prepare it as well.
    cache.expect({});
    host.setIdlePieces(HeadlessHost::kIdlePiecesPerFrame);
    // Rounds up to whole frames: 10 pieces at 4 a frame would give 13 / 4, which is 3.
    host.step((pieces + HeadlessHost::kIdlePiecesPerFrame - 1) / HeadlessHost::kIdlePiecesPerFrame);
    EXPECT_TRUE(cache.isPrepared("Pictures/page.png"));
}

}  // namespace
}  // namespace engine
