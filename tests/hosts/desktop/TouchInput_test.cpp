// Mouse and fingers become the engine's touches in design units: the left
// button is one touch, each finger its own, with the smallest free id; a
// high-DPI window's points are scaled to its pixels before the cover fit.
#include "hosts/desktop/TouchInput.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/runtime/Director.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

using engine::TouchEvent;
using engine::TouchPhase;
using hosts::desktop::SurfaceGeometry;
using hosts::desktop::TouchInput;

SDL_Event mouseButton(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event event{};
    event.type = type;
    event.button.button = button;
    event.button.which = which;
    event.button.x = x;
    event.button.y = y;
    return event;
}

SDL_Event mouseMotion(int x, int y, Uint32 which = 0) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.which = which;
    event.motion.x = x;
    event.motion.y = y;
    return event;
}

SDL_Event finger(Uint32 type, SDL_FingerID id, float x, float y, SDL_TouchID device = 7) {
    SDL_Event event{};
    event.type = type;
    event.tfinger.type = type;
    event.tfinger.touchId = device;
    event.tfinger.fingerId = id;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

class DesktopTouches : public ::testing::Test {
protected:
    DesktopTouches() {
        engine::Director::instance().setDesignResolutionSize(1136, 640);
        engine::Director::instance().setFrameSize(surface.drawable);
    }
    std::vector<TouchEvent> feed(const std::vector<SDL_Event>& events) {
        std::vector<TouchEvent> out;
        for (const SDL_Event& event : events) input.translate(event, surface, out);
        return out;
    }

    hosts::headless::HeadlessHost host;
    // A high-DPI window: 568 x 320 points, 1136 x 640 pixels, the design
    // size, so a point is two design units; the game fills all of it.
    SurfaceGeometry surface{{568, 320}, {1136, 640}, {0, 0, 1136, 640}};
    TouchInput input{engine::Director::instance()};
};

void expectTouch(const TouchEvent& touch, TouchPhase phase, int id, float x, float y) {
    EXPECT_EQ(touch.phase, phase);
    EXPECT_EQ(touch.id, id);
    EXPECT_FLOAT_EQ(touch.x, x);
    EXPECT_FLOAT_EQ(touch.y, y);
}

TEST_F(DesktopTouches, LeftButtonIsOneTouchInDesignUnits) {
    const auto out = feed({
        mouseMotion(10, 10),  // no button held: nothing
        mouseButton(SDL_MOUSEBUTTONDOWN, 100, 20),
        mouseMotion(110, 30),
        mouseButton(SDL_MOUSEBUTTONUP, 120, 40),
        mouseMotion(130, 50),
    });
    ASSERT_EQ(out.size(), 3u);
    expectTouch(out[0], TouchPhase::Began, 0, 200, 600);
    expectTouch(out[1], TouchPhase::Moved, 0, 220, 580);
    expectTouch(out[2], TouchPhase::Ended, 0, 240, 560);
}

TEST_F(DesktopTouches, OtherButtonsAndSynthesisedMiceAreIgnored) {
    const auto out = feed({
        mouseButton(SDL_MOUSEBUTTONDOWN, 100, 20, SDL_BUTTON_RIGHT),
        mouseButton(SDL_MOUSEBUTTONUP, 100, 20, SDL_BUTTON_RIGHT),
        mouseButton(SDL_MOUSEBUTTONDOWN, 100, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        mouseMotion(110, 30, SDL_TOUCH_MOUSEID),
        mouseButton(SDL_MOUSEBUTTONUP, 100, 20, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
        finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
        finger(SDL_FINGERUP, 1, 0.5f, 0.5f, SDL_MOUSE_TOUCHID),
    });
    EXPECT_TRUE(out.empty());
    EXPECT_FALSE(input.anyDown());
}

TEST_F(DesktopTouches, FingersTakeTheSmallestFreeIds) {
    const auto out = feed({
        finger(SDL_FINGERDOWN, 40, 0.25f, 0.5f),     // touch 0
        finger(SDL_FINGERDOWN, 41, 0.75f, 0.5f),     // touch 1
        finger(SDL_FINGERMOTION, 41, 0.75f, 0.25f),  // touch 1 moves
        finger(SDL_FINGERUP, 40, 0.25f, 0.5f),       // 0 is free again
        mouseButton(SDL_MOUSEBUTTONDOWN, 284, 160),  // the mouse takes 0
        finger(SDL_FINGERDOWN, 42, 0.5f, 1.0f),      // and a new finger 2
        finger(SDL_FINGERMOTION, 99, 0.1f, 0.1f),    // never down: nothing
        finger(SDL_FINGERDOWN, 41, 0.5f, 0.5f, 8),   // same number, other device
    });
    ASSERT_EQ(out.size(), 7u);
    expectTouch(out[0], TouchPhase::Began, 0, 284, 320);
    expectTouch(out[1], TouchPhase::Began, 1, 852, 320);
    expectTouch(out[2], TouchPhase::Moved, 1, 852, 480);
    expectTouch(out[3], TouchPhase::Ended, 0, 284, 320);
    expectTouch(out[4], TouchPhase::Began, 0, 568, 320);
    expectTouch(out[5], TouchPhase::Began, 2, 568, 0);
    expectTouch(out[6], TouchPhase::Began, 3, 568, 320);
}

TEST_F(DesktopTouches, CancellingLiftsEveryTouchWhereItLastWas) {
    feed({
        mouseButton(SDL_MOUSEBUTTONDOWN, 100, 20),
        mouseMotion(110, 30),
        finger(SDL_FINGERDOWN, 5, 0.25f, 0.5f),
    });
    std::vector<TouchEvent> out;
    input.cancelAll(out);
    ASSERT_EQ(out.size(), 2u);
    expectTouch(out[0], TouchPhase::Cancelled, 0, 220, 580);
    expectTouch(out[1], TouchPhase::Cancelled, 1, 284, 320);
    EXPECT_FALSE(input.anyDown());
    // Lifting afterwards sends nothing more.
    EXPECT_TRUE(
        feed({mouseButton(SDL_MOUSEBUTTONUP, 110, 30), finger(SDL_FINGERUP, 5, 0.25f, 0.5f)})
            .empty());
}

TEST_F(DesktopTouches, TheCoverFitMapsAResizedWindow) {
    // 800 x 600: the design is scaled by 0.9375 and 132.5 pixels are cut
    // on each side.
    surface = {{800, 600}, {800, 600}, {0, 0, 800, 600}};
    engine::Director::instance().setFrameSize(surface.drawable);
    const auto out =
        feed({mouseButton(SDL_MOUSEBUTTONDOWN, 400, 300), mouseButton(SDL_MOUSEBUTTONUP, 0, 600)});
    ASSERT_EQ(out.size(), 2u);
    expectTouch(out[0], TouchPhase::Began, 0, 568, 320);
    expectTouch(out[1], TouchPhase::Ended, 0, 132.5f / 0.9375f, 0);
}

// A wide window frames the game: points map onto the surface, a touch that
// starts on the backdrop beside it goes nowhere, and one that starts on the
// game is followed out onto the backdrop.
TEST_F(DesktopTouches, TheBackdropBesideAFramedGameTakesNoTouches) {
    const hosts::PixelRect framed = hosts::frameGame({1136, 640}, {2000, 600}).surface;
    ASSERT_EQ(framed, (hosts::PixelRect{467, 0, 1065, 600}));
    surface = {{1000, 300}, {2000, 600}, framed};
    engine::Director::instance().setFrameSize({1065, 600});
    const float scale = 600.0f / 640;              // pixels per design unit
    const float cutX = (1136 - 1065 / scale) / 2;  // under a pixel
    EXPECT_TRUE(
        feed({mouseButton(SDL_MOUSEBUTTONDOWN, 100, 150), mouseButton(SDL_MOUSEBUTTONUP, 100, 150),
              finger(SDL_FINGERDOWN, 3, 0.95f, 0.5f), finger(SDL_FINGERUP, 3, 0.95f, 0.5f)})
            .empty());
    EXPECT_FALSE(input.anyDown());

    const auto out = feed({mouseButton(SDL_MOUSEBUTTONDOWN, 500, 150), mouseMotion(100, 0),
                           mouseButton(SDL_MOUSEBUTTONUP, 100, 0)});
    ASSERT_EQ(out.size(), 3u);
    expectTouch(out[0], TouchPhase::Began, 0, (1000 - 467) / scale + cutX, 320);
    expectTouch(out[1], TouchPhase::Moved, 0, (200 - 467) / scale + cutX, 640);
    expectTouch(out[2], TouchPhase::Ended, 0, (200 - 467) / scale + cutX, 640);
}

}  // namespace
