// Touch dispatch order, claiming, swallowing, changes during a dispatch, and
// locations no finger can have.
#include <gtest/gtest.h>

#include <functional>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessHost.h"

namespace engine {
namespace {

using hosts::headless::HeadlessHost;

// Drives the touch dispatcher with simulated fingers and compares the callbacks it makes, in
// order, with the expected sequence. Each handler appends its name and the phase to this shared
// list, so one comparison checks who was called, who was left out and in what order. The list
// outlives a single test, so it has to be emptied before a test relies on it. Handlers are
// registered either as claiming ones, taking one touch at a time, or as multi-touch ones, taking a
// batch. The last tests feed in coordinates around and far beyond the surface's limits.
std::vector<std::string> journal;

// A claiming handler that logs "name:phase" and claims when told to.
class Handler : public Node, public TouchDelegate {
public:
    // Hands back a plain pointer with no lasting owner: the tests add the node to the scene or put
    // it in a RefPtr, since otherwise it dies when the pool is drained.
    static Handler* create(std::string name, bool claims = true) {
        Handler* h = createNode<Handler>();
        h->name = std::move(name);
        h->claims = claims;
        return h;
    }
    bool touchBegan(Touch*) override {
        journal.push_back(name + ":began");
        // Runs after the entry is logged and before the claim is returned, so whatever the hook
        // changes in the dispatcher happens while that touch is still being handed round.
        if (onBegan) onBegan();
        return claims;
    }
    void touchMoved(Touch*) override { journal.push_back(name + ":moved"); }
    void touchEnded(Touch*) override { journal.push_back(name + ":ended"); }
    void touchCancelled(Touch*) override { journal.push_back(name + ":cancelled"); }
    // The batch size goes into the entry, so one finger going down reads "multi:touchesBegan1".
    void touchesBegan(const std::vector<Touch*>& touches) override {
        journal.push_back(name + ":touchesBegan" + std::to_string(touches.size()));
    }
    void touchesMoved(const std::vector<Touch*>&) override {
        journal.push_back(name + ":touchesMoved");
    }
    void touchesEnded(const std::vector<Touch*>&) override {
        journal.push_back(name + ":touchesEnded");
    }

    std::string name;
    bool claims = true;
    std::function<void()> onBegan;
};

class Touching : public ::testing::Test {
protected:
    // The scene is run before any handler is added, so nodes added later by a test join a stage
    // that is already live.
    void SetUp() override {
        journal.clear();
        scene = Scene::create();
        host.runScene(scene);
    }
    // The scene keeps the handler alive for the rest of the test, as the tests hold it by raw
    // pointer. Defaults are claiming without swallowing, so several added handlers can all take
    // the same touch.
    Handler* add(const std::string& name, int priority, bool swallows = false, bool claims = true) {
        Handler* h = Handler::create(name, claims);
        scene->addChild(h);
        dispatcher().addTargetedDelegate(h, priority, swallows);
        return h;
    }
    static TouchDispatcher& dispatcher() { return Director::instance().getTouchDispatcher(); }

    HeadlessHost host;
    Scene* scene = nullptr;
};

TEST_F(Touching, ClaimingHandlersInAscendingPriorityThenMultiTouchLast) {
    // Registered in a scrambled order on purpose.
    add("p1", 1);
    add("m128", -128);
    Handler* multi = Handler::create("multi");
    scene->addChild(multi);
    // Priority 0 is below p1's 1, yet this handler is expected after p1: priorities order handlers
    // within a kind, and claiming ones go first whatever their number.
    dispatcher().addStandardDelegate(multi, 0);
    add("m130", -130);
    add("m135", -135);
    add("m129", -129);
    host.touchBegan(0, {10, 10});
    EXPECT_EQ(journal, (std::vector<std::string>{"m135:began", "m130:began", "m129:began",
                                                 "m128:began", "p1:began", "multi:touchesBegan1"}));
}

// With the same priority three times over, the newest registration is served first, so the journal
// reads in the reverse of the order of the add calls.
TEST_F(Touching, LaterRegistrationFirstAmongEqualPriorities) {
    add("first", -129);
    add("second", -129);
    add("third", -129);
    host.touchBegan(0, {1, 1});
    EXPECT_EQ(journal, (std::vector<std::string>{"third:began", "second:began", "first:began"}));
}

// Handler a at -130 is asked before b at -128, and multi comes last. Only the pair swallows and
// claims stops the touch at a. In the third case a declines, so it gets no "ended" either, while b
// and multi see the whole touch.
TEST_F(Touching, SwallowingStopsTheTouchForEveryLaterHandler) {
    struct Case {
        bool swallows;
        bool claims;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {true, true, {"a:began", "a:ended"}},
        {false,
         true,
         {"a:began", "b:began", "multi:touchesBegan1", "a:ended", "b:ended", "multi:touchesEnded"}},
        // Not claimed: swallowing does not apply, and the later handlers see it all.
        {true,
         false,
         {"a:began", "b:began", "multi:touchesBegan1", "b:ended", "multi:touchesEnded"}},
    };
    for (const Case& c : cases) {
        journal.clear();
        // The fixture is shared by all three cases, so handlers from the previous one must go,
        // both as delegates and as children, or they would add entries to this case's journal.
        dispatcher().removeAllDelegates();
        scene->removeAllChildren();
        add("a", -130, c.swallows, c.claims);
        add("b", -128);
        Handler* multi = Handler::create("multi");
        scene->addChild(multi);
        dispatcher().addStandardDelegate(multi, 0);
        host.touchBegan(0, {5, 5});
        // Lifting the finger also leaves finger 0 free to go down afresh in the next case.
        host.touchEnded(0, {5, 5});
        EXPECT_EQ(journal, c.expected) << "swallows=" << c.swallows << " claims=" << c.claims;
    }
}

// Neither handler swallows, so both are asked about the touch. The one that returned false is then
// dropped for that finger and hears neither the move nor the cancel.
TEST_F(Touching, OnlyTheClaimerGetsTheMovesAndEnd) {
    add("claims", -130, false, true);
    add("declines", -129, false, false);
    host.touchBegan(3, {0, 0});
    host.touchMoved(3, {4, 0});
    host.touchCancelled(3, {4, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"claims:began", "declines:began", "claims:moved",
                                                 "claims:cancelled"}));
}

TEST_F(Touching, RegisteringDuringADispatchTakesEffectAfterIt) {
    Handler* early = add("early", -200);
    Handler* late = Handler::create("late");
    scene->addChild(late);
    // At -300 the new handler would sort ahead of the one now running at -200. The first touch
    // must still reach only "early", which shows that the list being walked is not altered
    // underfoot.
    early->onBegan = [&] { dispatcher().addTargetedDelegate(late, -300, false); };
    host.touchBegan(0, {0, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"early:began"}));
    // Without this the second touch would register the late handler again in the middle of its
    // dispatch. Finger 1 is used next because finger 0 is still down.
    early->onBegan = nullptr;
    host.touchBegan(1, {0, 0});
    EXPECT_EQ(journal.back(), "early:began");
    // The journal now holds early, late, early: entry 0 is from the first touch, so entry 1 is the
    // first handler asked about the second.
    EXPECT_EQ(journal[1], "late:began") << "served first once registered";
}

TEST_F(Touching, WithdrawnHandlersGetNoMoreEventsEvenMidTouch) {
    Handler* first = add("first", -130);
    Handler* second = add("second", -129);
    // Removal, unlike registration, counts at once: second is withdrawn before its turn in the
    // same dispatch and logs nothing. Further down, first is withdrawn after claiming, so its
    // claim brings it no move or end.
    first->onBegan = [&] { dispatcher().removeDelegate(second); };
    host.touchBegan(0, {0, 0});
    dispatcher().removeDelegate(first);
    host.touchMoved(0, {1, 1});
    host.touchEnded(0, {1, 1});
    EXPECT_EQ(journal, (std::vector<std::string>{"first:began"}));
}

TEST_F(Touching, ADestroyedHandlerIsWithdrawn) {
    // The handler is never added to the scene, so this reference and the pool's are what keep it
    // alive. Both must go before the registration can be expected to vanish.
    RefPtr<Handler> h(Handler::create("gone"));
    dispatcher().addTargetedDelegate(h.get(), 0, true);
    EXPECT_TRUE(dispatcher().isRegistered(h.get()));
    // Kept as a bare address to look up after the node is gone; it must not be dereferenced then.
    const TouchDelegate* address = h.get();
    h.reset();
    host.step();  // drains the pool: the handler dies
    EXPECT_FALSE(dispatcher().isRegistered(address));
    host.touchBegan(0, {0, 0});
    EXPECT_TRUE(journal.empty());
}

TEST_F(Touching, MisuseIsIgnored) {
    Handler* h = add("h", 0);
    dispatcher().removeDelegate(nullptr);
    dispatcher().addTargetedDelegate(nullptr, 0, true);
    host.touchMoved(7, {1, 1});  // a finger that is not down
    host.touchEnded(7, {1, 1});
    EXPECT_TRUE(journal.empty());
    // The same handler now has priority 5 and swallows. A second entry beside the first would have
    // logged "h:began" twice.
    dispatcher().addTargetedDelegate(h, 5, true);  // again: replaces, not doubles
    host.touchBegan(0, {0, 0});
    EXPECT_EQ(journal, (std::vector<std::string>{"h:began"}));
}

TEST_F(Touching, TouchLocationsAreTrackedPerFinger) {
    Touch* seen = nullptr;
    Vec2 previous, location;
    struct Spy : Node, TouchDelegate {
        std::function<void(Touch*)> moved;
        bool touchBegan(Touch*) override { return true; }
        void touchMoved(Touch* t) override { moved(t); }
    };
    Spy* spy = createNode<Spy>();
    scene->addChild(spy);
    spy->moved = [&](Touch* t) {
        seen = t;
        previous = t->getPreviousLocation();
        location = t->getLocation();
    };
    dispatcher().addTargetedDelegate(spy, 0, true);
    host.touchBegan(1, {10, 20});
    // A second finger lands elsewhere between the first one's down and move. If locations were
    // shared, the previous location seen below would be 500,500 and not 10,20.
    host.touchBegan(2, {500, 500});
    host.touchMoved(1, {30, 40});
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(seen->getID(), 1);
    EXPECT_EQ(previous, (Vec2{10, 20}));
    EXPECT_EQ(location, (Vec2{30, 40}));
}

TEST_F(Touching, LayerRegistersOnlyWhileOnTheStage) {
    struct MultiLayer : Layer {
        int began = 0;
        void touchesBegan(const std::vector<Touch*>&) override { ++began; }
    };
    // The RefPtr keeps the layer alive while it is off the stage, so its counter can be read both
    // before it is added and after it is removed.
    RefPtr<MultiLayer> layer(createNode<MultiLayer>());
    layer->setTouchEnabled(true);
    host.touchBegan(0, {0, 0});
    host.touchEnded(0, {0, 0});
    EXPECT_EQ(layer->began, 0);
    scene->addChild(layer.get());
    host.touchBegan(0, {0, 0});
    host.touchEnded(0, {0, 0});
    EXPECT_EQ(layer->began, 1);
    layer->removeFromParent();
    host.touchBegan(0, {0, 0});
    EXPECT_EQ(layer->began, 1);
}

TEST_F(Touching, AClaimingRegistrationMadeBeforeEnteringSurvivesTheLayersOwn) {
    // An overlay that registers itself as a blocker when built, then enters
    // the stage with touch enabled (which adds its multi-touch handler).
    struct Blocker : Layer {
        int claimed = 0;
        bool touchBegan(Touch*) override {
            ++claimed;
            return true;
        }
    };
    RefPtr<Blocker> blocker(createNode<Blocker>());
    blocker->setTouchEnabled(true);
    // Registered by hand while still off the stage. Entering must add the layer's own registration
    // without replacing this one, or the touch would go on to "below" at -128.
    dispatcher().addTargetedDelegate(blocker.get(), -129, true);
    add("below", -128);
    scene->addChild(blocker.get());
    host.touchBegan(0, {0, 0});
    EXPECT_EQ(blocker->claimed, 1);
    EXPECT_TRUE(journal.empty()) << "swallowed by the blocker";
    blocker->removeFromParent();
    // Finger 0 was never lifted, so a new finger is needed to start another touch.
    host.touchBegan(1, {0, 0});
    EXPECT_EQ(blocker->claimed, 1) << "leaving the stage withdrew both registrations";
    EXPECT_EQ(journal, (std::vector<std::string>{"below:began"}));
}

// What a host may hand on from a broken driver or a pointer held far past
// the window: no number, or a number no distance or int conversion survives.
// The surface here is 1136 x 640; its own size past each edge still counts.
class OffSurfaceTouch : public ::testing::TestWithParam<Vec2> {};

TEST_P(OffSurfaceTouch, NeverStartsOrMovesAFingerAndALiftEndsItWhereItLastWas) {
    HeadlessHost host;
    journal.clear();
    std::vector<std::string> debugLines;
    // The sink captures a local list by reference, so the earlier sink has to be put back before
    // the test returns.
    const log::Sink previousSink =
        log::setSink([&](log::Level level, std::string_view subsystem, std::string_view line) {
            if (level == log::Level::Debug && subsystem == "TOUCH") debugLines.emplace_back(line);
        });
    Scene* scene = Scene::create();
    host.runScene(scene);
    Vec2 endedAt{-1, -1};
    struct Finger : Handler {
        std::function<void(Touch*)> ended;
        void touchEnded(Touch* t) override {
            // The base call keeps the journal entry; the extra hook then reads the location while
            // the touch is at hand.
            Handler::touchEnded(t);
            ended(t);
        }
    };
    Finger* finger = createNode<Finger>();
    finger->name = "h";
    finger->ended = [&](Touch* t) { endedAt = t->getLocation(); };
    scene->addChild(finger);
    Director::instance().getTouchDispatcher().addTargetedDelegate(finger, 0, true);
    const Vec2 away = GetParam();

    host.touchBegan(0, away);
    host.touchMoved(0, away);
    host.touchEnded(0, away);
    EXPECT_TRUE(journal.empty());
    host.touchBegan(1, {100, 100});
    host.touchMoved(1, {120, 100});
    host.touchMoved(1, away);
    // The lift itself is honoured although its location is not: the claimer still gets its end, at
    // 120,100, the last location accepted.
    host.touchEnded(1, away);
    EXPECT_EQ(journal, (std::vector<std::string>{"h:began", "h:moved", "h:ended"}));
    EXPECT_EQ(endedAt, (Vec2{120, 100}));
    // Finger 0 gives three lines, for its down, move and lift; finger 1 gives two, for the move
    // and the lift made at the bad location.
    EXPECT_EQ(debugLines.size(), 5u) << "one line for each event dropped";
    log::setSink(previousSink);
}

constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();
constexpr float kInfinity = std::numeric_limits<float>::infinity();
// Each value spoils one axis and leaves the other at 100, so both axes are checked on their own.
// The last four lie half a unit past the limits: -1136 and 2272 across, -640 and 1280 up.
INSTANTIATE_TEST_SUITE_P(Locations, OffSurfaceTouch,
                         ::testing::Values(Vec2{kNaN, 100}, Vec2{100, kNaN}, Vec2{kInfinity, 100},
                                           Vec2{100, -kInfinity}, Vec2{3e9f, 100},
                                           Vec2{100, -1e30f}, Vec2{-1136.5f, 100},
                                           Vec2{2272.5f, 100}, Vec2{100, -640.5f},
                                           Vec2{100, 1280.5f}));

// The limits themselves are accepted: 0 - 1136 and 1136 + 1136 across, 0 - 640 and 640 + 640 up.
// The parameterised tests run under the prefix "Locations/", so sharing their suite name causes no
// clash.
TEST(OffSurfaceTouch, AFingerSlidOffTheGlassWithinTheSurfacesSizeStillCounts) {
    HeadlessHost host;
    for (const Vec2 edge : {Vec2{-1136, -640}, Vec2{2272, 1280}, Vec2{-1136, 1280}}) {
        EXPECT_TRUE(Director::instance().isTouchLocation(edge)) << edge.x << "," << edge.y;
    }
}

}  // namespace
}  // namespace engine
