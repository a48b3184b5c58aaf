// Whole tracing runs: the number of passed characters decides the score
// screen's result, and once the 20th character is finished the finish
// button has nothing left to judge.
#include <gtest/gtest.h>

#include <string>

#include "engine/render/TextureCache.h"
#include "hosts/shared/SceneQuery.h"
#include "tests/screens/writing/WritingHarness.h"

namespace writing_test {
namespace {

// Gold stars on the score screen (their first frames), or -1 for the
// failure state.
int resultShown(const WritingHarness& h) {
    if (h.shown("ScoreView/failure.png")) return -1;
    int stars = 0;
    for (engine::Node* node : hosts::findAllByClass(h.host.root(), "Sprite")) {
        if (node->picture().rfind("star000", 0) == 0) ++stars;
    }
    return stars;
}

// 20 characters, the first `passes` traced through every checkpoint, the
// rest one checkpoint short; then the 2 s until the score screen.
void playRun(WritingHarness& h, int passes) {
    h.openTracing();
    h.start();
    for (int index = 0; index < 20; ++index) {
        h.writeCharacter(index < passes ? fullChain(index) : fullChain(index) - 1);
    }
    EXPECT_EQ(h.tracing()->passedCount, passes);
    EXPECT_FALSE(h.host.findByClass("ScoreView"));
    h.host.advance(2.05);
}

struct ResultCase {
    int passes;
    int result;  // stars, -1 failure
};

class ScoreRuleTest : public ::testing::TestWithParam<ResultCase> {};

TEST_P(ScoreRuleTest, PassedCharactersChooseTheResult) {
    const ResultCase c = GetParam();
    WritingHarness h;
    playRun(h, c.passes);
    ASSERT_TRUE(h.host.findByClass("ScoreView"));
    EXPECT_EQ(h.host.findByClass("ScoreView")->getZOrder(), 10);
    EXPECT_EQ(resultShown(h), c.result);
}

INSTANTIATE_TEST_SUITE_P(Thresholds, ScoreRuleTest,
                         ::testing::Values(ResultCase{20, 5}, ResultCase{15, 5}, ResultCase{14, 4},
                                           ResultCase{10, 4}, ResultCase{9, 3}, ResultCase{6, 3},
                                           ResultCase{5, -1}, ResultCase{0, -1}));

struct DeviceCase {
    engine::DeviceProfile profile;
    engine::Size size;
};

class PerfectRunTest : public ::testing::TestWithParam<DeviceCase> {};

TEST_P(PerfectRunTest, FollowingEachCharactersCheckpointsEndsInFiveStars) {
    WritingHarness h(GetParam().profile, GetParam().size);
    h.openTracing();
    h.start();
    for (int index = 0; index < 20; ++index) {
        ASSERT_TRUE(h.waitUntilWritable());
        // A real finger: one continuous slow drag through every checkpoint.
        const engine::Size win = engine::Director::instance().getWinSize();
        // The touch-down is no movement: the finger starts with a small one.
        std::vector<Vec2> path;
        for (int k = 0; k < fullChain(index); ++k) {
            path.push_back(
                {static_cast<float>(win.width / 2 + characterTable[index].offsets[k][0]),
                 static_cast<float>(win.height / 2 + characterTable[index].offsets[k][1])});
        }
        path.insert(path.begin(), path.front());
        h.host.drag(path, 1200);
        h.finish();
        EXPECT_TRUE(h.shown("MainGame/w5.png")) << "character " << index + 1;
    }
    EXPECT_EQ(h.tracing()->passedCount, 20);
    h.host.advance(2.05);
    EXPECT_EQ(resultShown(h), 5);
    EXPECT_EQ(h.effectsPlayed("Music/win.mp3"), 1);
}

INSTANTIATE_TEST_SUITE_P(Devices, PerfectRunTest,
                         ::testing::Values(DeviceCase{engine::DeviceProfile::Android, {1136, 640}},
                                           DeviceCase{engine::DeviceProfile::iPad, {1024, 768}}));

TEST(TracingRun, APoorRunEndsInFailure) {
    WritingHarness h;
    h.openTracing();
    h.start();
    for (int index = 0; index < 20; ++index)
        h.writeCharacter(index % 4 == 0 ? fullChain(index) : 3);
    h.host.advance(2.05);
    EXPECT_EQ(h.tracing()->passedCount, 5);
    EXPECT_EQ(resultShown(h), -1);
}

// After the 20th character the finish button stays on the sheet for 2 s;
// a character written and finished then must not be judged as a 21st.
TEST(TracingRun, FinishPressesAfterTheLastCharacterChangeNothing) {
    WritingHarness h;
    h.openTracing();
    h.start();
    for (int index = 0; index < 20; ++index) h.writeCharacter(fullChain(index));
    MainGameScene* sheet = h.tracing();
    ASSERT_EQ(sheet->wordIndex, 20);
    EXPECT_TRUE(h.shown("20.png")) << "the last character stays";
    h.host.advance(0.2);
    h.audio->clearLog();
    auto count = [&](const std::string& prefix) {
        int n = 0;
        for (engine::Node* node : hosts::findAllByClass(h.host.root(), "Sprite")) {
            n += node->picture().rfind(prefix, 0) == 0;
        }
        return n;
    };
    const int thumbnails = count("IMG");
    const int badges = count("MainGame/goodWord.png");
    const int feedback = count("MainGame/w");
    ASSERT_EQ(thumbnails, 20);

    h.traceCheckpoints(19, 35);
    h.finish();
    h.traceCheckpoints(19, 35);
    h.finish();
    EXPECT_EQ(sheet->passedCount, 20);
    EXPECT_EQ(sheet->wordIndex, 20);
    EXPECT_FALSE(sheet->isScheduled(&WritingFrame::updateTime)) << "no clock";
    EXPECT_EQ(h.effectsPlayed("Music/finish.mp3"), 0);
    EXPECT_EQ(count("IMG"), thumbnails);
    EXPECT_EQ(count("MainGame/goodWord.png"), badges);
    EXPECT_LE(count("MainGame/w"), feedback) << "no feedback for a character beyond the last";

    h.host.advance(2.0);
    EXPECT_EQ(resultShown(h), 5) << "a run of 20 passes still shows its result";
}

TEST(TracingRun, LeavingTheSheetEmptiesTheTextureCache) {
    WritingHarness h;
    h.openTracing();
    h.start();
    h.writeCharacter(3);
    EXPECT_GT(engine::TextureCache::instance().size(), 0u);
    engine::Director::instance().replaceScene(engine::Scene::create());
    h.host.step(2);
    EXPECT_EQ(engine::TextureCache::instance().size(), 0u);
}

}  // namespace
}  // namespace writing_test
