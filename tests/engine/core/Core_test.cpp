// Reference counting, the per-frame pool, affine maps and frame-time
// deadlines: the value types everything else stands on.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/core/Timing.h"

namespace engine {
namespace {

// Counts live Counted objects; each test that uses it resets it first.
int alive = 0;

class Counted : public Ref {
public:
    Counted() { ++alive; }
    ~Counted() override {
        --alive;
        // The new object has spawnOnDeath false, so the chain ends after one.
        if (spawnOnDeath) (new Counted())->autorelease();
    }
    bool spawnOnDeath = false;
};

TEST(Ref, PoolReleasesOnceAndHoldersKeepObjectsAlive) {
    alive = 0;
    auto* loose = new Counted();
    loose->autorelease();
    auto* held = new Counted();
    held->autorelease();
    RefPtr<Counted> holder(held);
    // One reference dates from creation and is the one the pool will drop; the other is the
    // holder's.
    EXPECT_EQ(holder->referenceCount(), 2u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(alive, 1);
    EXPECT_EQ(holder->referenceCount(), 1u);
    RefPtr<Counted> copy = holder;
    holder.reset();
    EXPECT_EQ(alive, 1);
    // The copy took its own reference, so the object outlived holder.reset() and dies only here.
    copy = nullptr;
    EXPECT_EQ(alive, 0);
}

TEST(Ref, ObjectsAutoreleasedDuringADrainWaitForTheNextOne) {
    alive = 0;
    auto* dying = new Counted();
    dying->spawnOnDeath = true;
    dying->autorelease();
    AutoreleasePool::instance().drain();
    EXPECT_EQ(alive, 1);
    // The object spawned by the destructor is pooled while the drain is running. It must stay
    // queued, since releasing it in the same pass would leave alive at 0 above.
    EXPECT_EQ(AutoreleasePool::instance().size(), 1u);
    AutoreleasePool::instance().drain();
    EXPECT_EQ(alive, 0);
}

// A global, because the object that sets it is gone by the time it is read.
bool weakWasNullInDestructor = false;

struct Watched : Ref {
    WeakRef<Watched>* watcher = nullptr;
    // The watcher must be set before the last release, and must outlive the object, as it is read
    // here without a null check.
    ~Watched() override { weakWasNullInDestructor = watcher->get() == nullptr; }
};

TEST(Ref, WeakReferencesReadNullOnceTheObjectIsBeingDestroyed) {
    auto* object = new Watched();
    WeakRef<Watched> weak(object);
    WeakRef<Watched> copy = weak;
    object->watcher = &weak;
    object->retain();
    // Undoes the retain above, leaving the creation reference, so a release that is not the last
    // must not clear weak references.
    object->release();
    EXPECT_EQ(copy.get(), object) << "alive while referenced";
    weakWasNullInDestructor = false;
    object->release();
    EXPECT_TRUE(weakWasNullInDestructor);
    EXPECT_EQ(weak.get(), nullptr);
    EXPECT_EQ(copy.get(), nullptr);
    EXPECT_EQ(WeakRef<Watched>().get(), nullptr);
}

TEST(Affine, ComposesInvertsAndBoundsRectangles) {
    const Affine move = Affine::translation(10, 5);
    const Affine grow = Affine::scaling(2, 3);
    const Affine turn = Affine::rotation(3.14159265f / 2);  // counter-clockwise
    const Affine m = move * turn * grow;
    // The rightmost map acts first: (1, 1) grows to (2, 3), turns to (-3, 2) and moves to (7, 7).
    const Vec2 p = m.apply({1, 1});
    EXPECT_NEAR(p.x, 10 - 3, 1e-5);
    EXPECT_NEAR(p.y, 5 + 2, 1e-5);
    const Vec2 back = m.inverse().apply(p);
    EXPECT_NEAR(back.x, 1, 1e-5);
    EXPECT_NEAR(back.y, 1, 1e-5);
    EXPECT_EQ(Affine::scaling(0, 1).inverse(), Affine::identity())
        << "singular maps invert to identity";
    // The turn takes the 4 by 2 rectangle to x from -2 to 0 and y from 0 to 4; the move then adds
    // (10, 5).
    const Rect bounds = (move * turn).applyToRect({0, 0, 4, 2});
    EXPECT_NEAR(bounds.minX(), 8, 1e-5);
    EXPECT_NEAR(bounds.maxX(), 10, 1e-5);
    EXPECT_NEAR(bounds.minY(), 5, 1e-5);
    EXPECT_NEAR(bounds.maxY(), 9, 1e-5);
}

TEST(Rect, ContainsItsEdges) {
    const Rect r{10, 10, 5, 5};
    for (const Vec2 inside : {Vec2{10, 10}, Vec2{15, 15}, Vec2{12, 15}})
        EXPECT_TRUE(r.containsPoint(inside));
    for (const Vec2 outside : {Vec2{9.99f, 10}, Vec2{15.01f, 12}, Vec2{12, 16}}) {
        EXPECT_FALSE(r.containsPoint(outside));
    }
}

TEST(Timing, SixtiethsOfASecondReachDeadlinesOnTheExactFrame) {
    struct Case {
        double deadline;
        int frame;
    };
    for (const Case c :
         {Case{0.2, 12}, Case{0.1, 6}, Case{0.8, 48}, Case{4.6, 276}, Case{1.0, 60}}) {
        double elapsed = 0;
        int frame = 0;
        while (!timeReached(elapsed, c.deadline)) {
            // The step is a float quotient added to a double, so the sum is not exactly frame /
            // 60. The deadline of 0.2 s must still be met on step 12, not 11 or 13.
            elapsed += 1.0f / 60;
            ++frame;
        }
        EXPECT_EQ(frame, c.frame) << c.deadline;
    }
}

}  // namespace
}  // namespace engine
