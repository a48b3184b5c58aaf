// A practice sheet written as a child would: the finger's positions along a
// stroke at a steady speed, and a whole tracing sheet written from the main
// menu to its end.
#include "hosts/headless/scenarios/PracticeSheet.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/runtime/Director.h"
#include "hosts/headless/GameLaunch.h"

namespace {

using engine::Vec2;
using namespace hosts::headless;

TEST(PracticeSheet, AStrokeIsWalkedInEqualStepsFromItsStartToItsEnd) {
    const struct {
        const char* name;
        StrokeLine line;
        float step;
        StrokeLine expected;
    } cases[] = {
        {"straight", {{0, 0}, {25, 0}}, 10, {{0, 0}, {10, 0}, {20, 0}, {25, 0}}},
        {"exact", {{0, 0}, {20, 0}}, 10, {{0, 0}, {10, 0}, {20, 0}}},
        // Steps carry over the corner: 6 along the first leg, 4 along the next.
        {"corner", {{0, 0}, {6, 0}, {6, 16}}, 10, {{0, 0}, {6, 4}, {6, 14}, {6, 16}}},
        {"shorter than a step", {{0, 0}, {0, 3}}, 10, {{0, 0}, {0, 3}}},
        {"many short segments",
         {{0, 0}, {2, 0}, {4, 0}, {6, 0}, {8, 0}},
         5,
         {{0, 0}, {5, 0}, {8, 0}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const StrokeLine walked = evenlyAlong(c.line, c.step);
        ASSERT_EQ(walked.size(), c.expected.size());
        for (std::size_t i = 0; i < walked.size(); ++i) {
            EXPECT_NEAR(walked[i].x, c.expected[i].x, 1e-4) << i;
            EXPECT_NEAR(walked[i].y, c.expected[i].y, 1e-4) << i;
        }
    }
}

// Far from every checkpoint: each character gets the lowest grade, and the
// sheet still ends on the score screen after its 20th.
TEST(PracticeSheet, TheWholeTracingSheetIsWrittenAndEachCharacterGraded) {
    HeadlessHost host(engine::DeviceProfile::Android, surfaceFor(engine::DeviceProfile::Android));
    ASSERT_TRUE(launchGame(host, BIMO_RESOURCE_DIR));
    ASSERT_TRUE(openPractice(host, "comFiles/xsUp.png"));
    const std::vector<std::string> grades =
        writeSheet(host,
                   [](int) {
                       return CharacterLines{{{30, 30}, {80, 30}}};
                   },
                   {600, {}});
    EXPECT_EQ(grades, std::vector<std::string>(20, "MainGame/w0.png"));
    EXPECT_NE(host.findByClass("ScoreView"), nullptr);
}

}  // namespace
