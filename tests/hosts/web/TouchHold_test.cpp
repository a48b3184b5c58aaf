/*
 * Feeds touch events through a TouchHold, which lets them pass until a touch begins on a waiting
 * button and from then on keeps them back. Held events come out of release() in the order they
 * arrived, and passing resumes after it. The events here differ in x, so comparing x values is
 * enough to check both content and order.
 */
#include "hosts/web/TouchHold.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using engine::TouchEvent;
using engine::TouchPhase;
using engine::Vec2;
using hosts::web::TouchHold;

// A screen not yet loaded opens from the button left of x = 100.
bool onWaitingButton(Vec2 point) { return point.x < 100; }

// Takes the events by value because filter() empties the list it is given; the returned list holds
// only what passed through.
std::vector<TouchEvent> pass(TouchHold& hold, std::vector<TouchEvent> events) {
    std::vector<TouchEvent> out;
    hold.filter(events, onWaitingButton, out);
    EXPECT_TRUE(events.empty());
    return out;
}

std::vector<float> xs(const std::vector<TouchEvent>& events) {
    std::vector<float> out;
    for (const TouchEvent& e : events) out.push_back(e.x);
    return out;
}

// The place where a touch begins decides: x = 50 and 40 lie on the button, but this finger came
// down at 200.
TEST(TouchHold, TouchesElsewherePassInOrder) {
    TouchHold hold;
    const auto out =
        pass(hold, {{TouchPhase::Began, 1, 200, 5},
                    {TouchPhase::Moved, 1, 50, 5},  // a drag onto the button is no tap on it
                    {TouchPhase::Ended, 1, 40, 5}});
    EXPECT_EQ(xs(out), (std::vector<float>{200, 50, 40}));
    EXPECT_FALSE(hold.holding());
}

TEST(TouchHold, ATapOnAWaitingButtonAndEverythingAfterItWaitForTheRelease) {
    TouchHold hold;
    auto out = pass(hold, {{TouchPhase::Began, 1, 300, 0},
                           {TouchPhase::Ended, 1, 300, 0},
                           {TouchPhase::Began, 2, 60, 7}});
    EXPECT_EQ(xs(out), (std::vector<float>{300, 300}));
    // Stops here on failure, as the position read next belongs to a held tap.
    ASSERT_TRUE(hold.holding());
    EXPECT_EQ(hold.heldAt().x, 60);
    EXPECT_EQ(hold.heldAt().y, 7);
    // A second finger elsewhere waits too, so the game sees the touches in
    // the order they were made.
    out = pass(hold, {{TouchPhase::Began, 3, 400, 0},
                      {TouchPhase::Ended, 2, 61, 7},
                      {TouchPhase::Ended, 3, 400, 0}});
    EXPECT_TRUE(out.empty());

    const auto released = hold.release();
    EXPECT_EQ(xs(released), (std::vector<float>{60, 400, 61, 400}));
    EXPECT_EQ(released.front().phase, TouchPhase::Began);
    EXPECT_EQ(released.back().phase, TouchPhase::Ended);
    EXPECT_FALSE(hold.holding());
    // The first release handed everything over, so a second has nothing to repeat.
    EXPECT_TRUE(hold.release().empty());
}

TEST(TouchHold, AfterTheReleaseTouchesPassUntilTheNextWaitingTap) {
    TouchHold hold;
    pass(hold, {{TouchPhase::Began, 1, 10, 0}});
    hold.release();
    // Finger 1 lifts at x = 10, on the button, yet passes: an end does not start a hold.
    EXPECT_EQ(xs(pass(hold, {{TouchPhase::Ended, 1, 10, 0}, {TouchPhase::Began, 2, 500, 0}})),
              (std::vector<float>{10, 500}));
    EXPECT_TRUE(pass(hold, {{TouchPhase::Began, 3, 20, 0}}).empty());
    EXPECT_TRUE(hold.holding());
}

}  // namespace
