// The remaining-count badge sits just left of and below the pause button and
// pulses to 1.3 times its size whenever it changes: through the whole pulse
// the two pictures' bounds stay apart, on both design sizes.
#include <gtest/gtest.h>

#include <algorithm>

#include "WritingHarness.h"
#include "hosts/shared/SceneQuery.h"

namespace {

using namespace writing_test;
using engine::DeviceProfile;

struct Profile {
    DeviceProfile profile;
    engine::Size size;
};

class CountBadge : public ::testing::TestWithParam<Profile> {};

TEST_P(CountBadge, KeepsClearOfThePauseButtonThroughItsPulse) {
    WritingHarness h(GetParam().profile, GetParam().size);
    h.openTracing();
    h.start();  // the pulse runs once the start overlay has gone
    engine::Node* pause = h.shown("MainGame/pause_up.png");
    engine::Node* badge = h.shown("MainGame/number/20.png");
    ASSERT_NE(pause, nullptr);
    ASSERT_NE(badge, nullptr);

    float largest = 0;
    for (int frame = 0; frame < 60; ++frame) {
        largest = std::max(largest, badge->getScale());
        const engine::Rect b = hosts::screenRect(badge);
        const engine::Rect p = hosts::screenRect(pause);
        ASSERT_FALSE(b.intersects(p)) << "frame " << frame << ", badge scale " << badge->getScale()
                                      << ": badge right " << b.maxX() << ", top " << b.maxY()
                                      << "; pause left " << p.minX() << ", bottom " << p.minY();
        h.host.step();
    }
    EXPECT_NEAR(largest, 1.3f, 0.02f) << "the check covered the top of the pulse";
}

INSTANTIATE_TEST_SUITE_P(DesignSizes, CountBadge,
                         ::testing::Values(Profile{DeviceProfile::Android, {1136, 640}},
                                           Profile{DeviceProfile::iPad, {1024, 768}}));

}  // namespace
