// The pictures prepared in the idle time are the ones the next screen
// loads: each name in the table is a picture that screen asks for, so a
// renamed file cannot leave the table preparing nothing of use.
#include "app/PicturesAhead.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "hosts/headless/GameLaunch.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/Scenario.h"
#include "hosts/shared/SceneQuery.h"
#include "screens/results/ScoreView.h"

namespace {

using engine::TextureCache;
using hosts::headless::HeadlessHost;

engine::Scene* onStage() { return static_cast<engine::Scene*>(hosts::stageRoot()); }

bool showsClass(HeadlessHost& host, const char* name, int frames) {
    for (int frame = 0; frame < frames; ++frame) {
        const engine::Node* node = host.findByClass(name);
        if (node && hosts::isShown(node)) return true;
        host.step();
    }
    return false;
}

// Steps until every picture the stage leads to is prepared; the pictures.
std::vector<std::string> prepareAhead(HeadlessHost& host) {
    const std::vector<std::string> pictures = picturesAhead(onStage());
    for (int frame = 0; frame < 120; ++frame) host.step();
    for (const std::string& path : pictures)
        EXPECT_TRUE(TextureCache::instance().isPrepared(path)) << path;
    return pictures;
}

void collectShown(const engine::Node* node, std::set<std::string>& keys) {
    if (const auto* sprite = dynamic_cast<const engine::Sprite*>(node);
        sprite && sprite->getTexture())
        keys.insert(sprite->getTexture()->key());
    for (const engine::Node* child : node->getChildren()) collectShown(child, keys);
}

// Some sprite of the screen now on stage shows each prepared picture.
void expectShown(const std::vector<std::string>& pictures) {
    std::set<std::string> keys;
    collectShown(hosts::stageRoot(), keys);
    for (const std::string& path : pictures) EXPECT_TRUE(keys.count(path)) << path;
}

// Each picture the screen on stage shows is among the prepared ones.
void expectAllPrepared(const std::vector<std::string>& pictures) {
    std::set<std::string> keys;
    collectShown(hosts::stageRoot(), keys);
    const std::set<std::string> prepared(pictures.begin(), pictures.end());
    for (const std::string& key : keys) EXPECT_TRUE(prepared.count(key)) << key;
}

struct Visit {
    engine::DeviceProfile profile;
    const char* sheetButton;
    const char* sheet;
};

class PicturesAhead : public ::testing::TestWithParam<Visit> {};

TEST_P(PicturesAhead, TheSplashAndTheMainMenuPrepareWhatTheNextScreenLoads) {
    const Visit& v = GetParam();
    HeadlessHost host(v.profile, hosts::headless::surfaceFor(v.profile));
    ASSERT_TRUE(hosts::headless::launchGame(host, BIMO_RESOURCE_DIR));
    host.step();
    if (host.findByClass("SplashScene")) {
        const std::vector<std::string> menu = prepareAhead(host);
        EXPECT_FALSE(menu.empty());
        ASSERT_TRUE(showsClass(host, "MainView", 600));
        expectShown(menu);
        // All of them: the splash's last frame builds the menu, and
        // decoding even its background there takes most of a frame.
        expectAllPrepared(menu);
    }
    ASSERT_TRUE(showsClass(host, "MainView", 600));
    const std::vector<std::string> sheets = prepareAhead(host);
    EXPECT_FALSE(sheets.empty());
    ASSERT_TRUE(hosts::headless::tapPicture(host, "comFiles/xieziUp.png"));
    host.step(10);
    ASSERT_TRUE(hosts::headless::tapPicture(host, v.sheetButton));
    ASSERT_TRUE(showsClass(host, v.sheet, 120));
    // The calligraphy sheet has no use for the tracing sheet's words, nor
    // either sheet for the other screens' pictures.
    std::vector<std::string> used;
    for (const std::string& path : sheets)
        if (path.starts_with("MainGame/") &&
            (std::string(v.sheet) == "MainGameScene" || path != "MainGame/words.png"))
            used.push_back(path);
    expectShown(used);
}

// What the main menu prepares besides the sheets' pictures is shown by the
// puzzle or the lessons.
TEST(PicturesAheadOfTheMainMenu, ThePuzzleAndTheLessonsShowTheRest) {
    HeadlessHost host(engine::DeviceProfile::Android,
                      hosts::headless::surfaceFor(engine::DeviceProfile::Android));
    ASSERT_TRUE(hosts::headless::launchGame(host, BIMO_RESOURCE_DIR));
    // Each opens with its chooser, closed before going back.
    const struct {
        const char* button;
        const char* screen;
    } visits[] = {{"comFiles/jianghuUp.png", "PinziScene"},
                  {"comFiles/jiangjieUp.png", "JiagouLayer"}};
    std::vector<std::string> others;
    std::set<std::string> shown;
    for (const auto& visit : visits) {
        SCOPED_TRACE(visit.screen);
        ASSERT_TRUE(showsClass(host, "MainView", 600));
        others.clear();
        for (const std::string& path : prepareAhead(host))
            if (!path.starts_with("MainGame/")) others.push_back(path);
        ASSERT_TRUE(hosts::headless::tapPicture(host, visit.button));
        ASSERT_TRUE(showsClass(host, visit.screen, 120));
        collectShown(hosts::stageRoot(), shown);
        ASSERT_TRUE(hosts::headless::tapPicture(host, "comFiles/cancleUp.png"));
        host.step(10);
        ASSERT_TRUE(hosts::headless::tapPicture(host, "MainGame/back_up.png"));
    }
    EXPECT_FALSE(others.empty());
    for (const std::string& path : others) EXPECT_TRUE(shown.count(path)) << path;
}

// A sheet leads to its score screen (here a passed one, as the sheet builds
// it on the last character) and from there, or by its back button, to the
// main menu: each picture it prepares is shown by one of them.
TEST(PicturesAheadOfASheet, TheScoreScreenAndTheMainMenuShowWhatTheSheetPrepares) {
    HeadlessHost host(engine::DeviceProfile::Android,
                      hosts::headless::surfaceFor(engine::DeviceProfile::Android));
    ASSERT_TRUE(hosts::headless::launchGame(host, BIMO_RESOURCE_DIR));
    ASSERT_TRUE(showsClass(host, "MainView", 600));
    ASSERT_TRUE(hosts::headless::tapPicture(host, "comFiles/xieziUp.png"));
    host.step(10);
    ASSERT_TRUE(hosts::headless::tapPicture(host, "comFiles/xsUp.png"));
    ASSERT_TRUE(showsClass(host, "MainGameScene", 120));
    const std::vector<std::string> pictures = prepareAhead(host);
    EXPECT_FALSE(pictures.empty());

    ScoreView* score = ScoreView::create();
    score->scoreStar5();
    host.findByClass("MainGameScene")->addChild(score, 10);
    host.step();
    std::set<std::string> shown;
    collectShown(hosts::stageRoot(), shown);
    ASSERT_TRUE(hosts::headless::tapPicture(host, "ScoreView/button/backHome_up.png"));
    ASSERT_TRUE(showsClass(host, "MainView", 120));
    collectShown(hosts::stageRoot(), shown);
    for (const std::string& path : pictures) EXPECT_TRUE(shown.count(path)) << path;
}

INSTANTIATE_TEST_SUITE_P(
    Sheets, PicturesAhead,
    ::testing::Values(Visit{engine::DeviceProfile::Android, "comFiles/xsUp.png", "MainGameScene"},
                      Visit{engine::DeviceProfile::iPad, "comFiles/xsUp.png", "MainGameScene"},
                      Visit{engine::DeviceProfile::Android, "comFiles/yzqUp.png", "AddWordScene"}));

}  // namespace
