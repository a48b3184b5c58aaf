// Where the frame of the tracing sheet puts its pieces, on both design sizes:
// every button, the clock, the remaining count, the mat and the panel sit at
// their place relative to the screen centre (the pause button to the top
// edge), including the buttons that live on the page background.
#include <gtest/gtest.h>

#include "WritingHarness.h"
#include "engine/scene/Label.h"
#include "hosts/shared/SceneQuery.h"

namespace {

using namespace writing_test;
using engine::DeviceProfile;

struct Place {
    const char* picture;
    float dx, dy;  // from the screen centre
};

constexpr Place kPlaces[] = {
    {"MainGame/back_up.png", -430, -265},  {"MainGame/music.png", 420, 0},
    {"MainGame/effect.png", 420, 60},      {"MainGame/finish_btn_1.png", 410, -170},
    {"MainGame/help_btn_1.png", 420, -60}, {"MainGame/timeSp.png", -425 + 5, 207 + 46},
    {"MainGame/number/20.png", 355, 225},  {"MainGame/matts.png", 0, 0},
    {"MainGame/mainBg5.png", 0, 0},        {"MainGame/empty.png", -387, 0},
};

struct Profile {
    DeviceProfile profile;
    engine::Size size;
};

class FrameLayout : public ::testing::TestWithParam<Profile> {};

TEST_P(FrameLayout, EveryPieceSitsAtItsPlace) {
    const Profile p = GetParam();
    WritingHarness h(p.profile, p.size);
    h.openTracing();
    const float cx = p.size.width / 2, cy = p.size.height / 2;

    engine::Node* start = h.shown("MainGame/start_up.png");
    ASSERT_NE(start, nullptr);
    EXPECT_NEAR(hosts::screenCentre(start).x, cx, 0.5);
    EXPECT_NEAR(hosts::screenCentre(start).y, cy, 0.5);
    h.start();

    engine::Node* pause = h.shown("MainGame/pause_up.png");
    ASSERT_NE(pause, nullptr);
    EXPECT_NEAR(hosts::screenCentre(pause).x, cx + 450, 0.5);
    EXPECT_NEAR(hosts::screenCentre(pause).y, p.size.height - 50, 0.5);

    for (const Place& place : kPlaces) {
        engine::Node* node = h.shown(place.picture);
        ASSERT_NE(node, nullptr) << place.picture;
        ASSERT_TRUE(hosts::isShown(node)) << place.picture;
        const engine::Vec2 centre = hosts::screenCentre(node);
        EXPECT_NEAR(centre.x, cx + place.dx, 0.5) << place.picture;
        EXPECT_NEAR(centre.y, cy + place.dy, 0.5) << place.picture;
    }

    auto* clock = dynamic_cast<engine::Label*>(h.host.findByTag(WritingFrame::kTimeLabelTag));
    ASSERT_NE(clock, nullptr);
    EXPECT_EQ(clock->getFontName(), "arial");
    EXPECT_FLOAT_EQ(clock->getFontSize(), 30);
    EXPECT_EQ(clock->getColor(), (engine::Color3B{166, 166, 166}));
    const engine::Rect face = hosts::screenRect(clock);
    EXPECT_NEAR(face.origin.x, cx - 425, 0.5) << "the clock grows from its bottom-left corner";
    EXPECT_NEAR(face.origin.y, cy + 207, 0.5);
}

// The frame's buttons lie on the page's paper, whole: every corner of each
// one's picture falls on an opaque texel of the page background.
TEST_P(FrameLayout, EveryButtonStaysOnThePaper) {
    const Profile p = GetParam();
    WritingHarness h(p.profile, p.size);
    MainGameScene* sheet = h.openTracing();
    h.start();
    const engine::Image& page = sheet->pageBackground->getTexture()->image();
    ASSERT_EQ(page.width, int(p.size.width));
    ASSERT_EQ(page.height, int(p.size.height));
    for (const char* picture :
         {"MainGame/pause_up.png", "MainGame/back_up.png", "MainGame/finish_btn_1.png",
          "MainGame/help_btn_1.png", "MainGame/music.png", "MainGame/effect.png"}) {
        engine::Node* button = h.shown(picture);
        ASSERT_NE(button, nullptr) << picture;
        const engine::Rect box = hosts::screenRect(button);
        for (const float x : {box.minX() + 1, box.maxX() - 1})
            for (const float y : {box.minY() + 1, box.maxY() - 1}) {
                const int tx = int(x), ty = page.height - 1 - int(y);
                ASSERT_TRUE(tx >= 0 && ty >= 0 && tx < page.width && ty < page.height)
                    << picture << " leaves the screen";
                EXPECT_EQ(page.row(ty)[tx * 4 + 3], 255)
                    << picture << ": its corner (" << x << ", " << y << ") is off the paper";
            }
    }
}

INSTANTIATE_TEST_SUITE_P(DesignSizes, FrameLayout,
                         ::testing::Values(Profile{DeviceProfile::Android, {1136, 640}},
                                           Profile{DeviceProfile::iPad, {1024, 768}}));

}  // namespace
