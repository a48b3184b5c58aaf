/*
 * Drives a TouchTracker with raw finger and mouse calls and checks the touch events it appends to
 * the list. The tracker remembers which ids are down and where, so moves and ends for other ids
 * yield nothing. That memory also lets cancelAll() work without being given positions.
 */
#include "hosts/web/TouchTracker.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::TouchEvent;
using engine::TouchPhase;
using hosts::web::TouchTracker;

struct Seen {
    TouchPhase phase;
    int id;
    float x;
};

// Leaves y out, which these tests do not compare.
std::vector<Seen> seen(const std::vector<TouchEvent>& events) {
    std::vector<Seen> out;
    for (const TouchEvent& e : events) out.push_back({e.phase, e.id, e.x});
    return out;
}

void expectEvents(const std::vector<TouchEvent>& events, const std::vector<Seen>& expected) {
    const auto actual = seen(events);
    // Returns from this helper on a mismatch, so the loop cannot index past the shorter list; the
    // calling test goes on.
    ASSERT_EQ(actual.size(), expected.size());
    for (std::size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(actual[i].phase, expected[i].phase) << "event " << i;
        EXPECT_EQ(actual[i].id, expected[i].id) << "event " << i;
        EXPECT_EQ(actual[i].x, expected[i].x) << "event " << i;
    }
}

// Nine calls give six events: the hover, the late move and the second end of finger 3 are dropped.
TEST(TouchTracker, TwoFingersKeepTheirOwnIdsAndOnlyFingersDownMove) {
    TouchTracker tracker;
    std::vector<TouchEvent> out;
    tracker.moved(TouchTracker::kMouseId, {5, 5}, out);  // a hovering mouse
    tracker.began(3, {10, 0}, out);
    tracker.began(7, {20, 0}, out);
    tracker.moved(7, {21, 0}, out);
    tracker.moved(3, {11, 0}, out);
    tracker.ended(3, {12, 0}, out);
    tracker.moved(3, {13, 0}, out);  // after its end
    tracker.ended(3, {13, 0}, out);  // a second end
    tracker.cancelled(7, {22, 0}, out);
    expectEvents(out, {{TouchPhase::Began, 3, 10},
                       {TouchPhase::Began, 7, 20},
                       {TouchPhase::Moved, 7, 21},
                       {TouchPhase::Moved, 3, 11},
                       {TouchPhase::Ended, 3, 12},
                       {TouchPhase::Cancelled, 7, 22}});
}

TEST(TouchTracker, ABeginForAFingerDownEndsTheOldTouchFirst) {
    TouchTracker tracker;
    std::vector<TouchEvent> out;
    tracker.began(1, {10, 0}, out);
    tracker.began(1, {30, 0}, out);
    // The old touch ends at the new point, 30, not at 10 where it was last seen.
    expectEvents(
        out, {{TouchPhase::Began, 1, 10}, {TouchPhase::Ended, 1, 30}, {TouchPhase::Began, 1, 30}});
    EXPECT_TRUE(tracker.isDown(1));
}

TEST(TouchTracker, CancelAllLiftsEveryFingerWhereItLastWas) {
    TouchTracker tracker;
    std::vector<TouchEvent> out;
    tracker.began(1, {10, 0}, out);
    tracker.began(TouchTracker::kMouseId, {50, 0}, out);
    tracker.moved(1, {15, 0}, out);
    // Drops the begins and the move, so the list then holds only what cancelAll() adds.
    out.clear();
    tracker.cancelAll(out);
    // Finger 1 is lifted at 15, its last move, and the mouse at 50, where it began.
    expectEvents(
        out, {{TouchPhase::Cancelled, 1, 15}, {TouchPhase::Cancelled, TouchTracker::kMouseId, 50}});
    out.clear();
    tracker.moved(1, {16, 0}, out);
    tracker.cancelAll(out);
    EXPECT_TRUE(out.empty()) << "nothing is down any more";
}

}  // namespace
