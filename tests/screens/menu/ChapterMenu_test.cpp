// The chapter and style menu overlay: it blocks the screen beneath while its
// own buttons work, records the choice, loads the style's map, and refuses a
// map it cannot use without leaving the menu.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "GameOnStage.h"
#include "app/state/GameManage.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Scene.h"
#include "screens/calligraphy/AddWordScene.h"
#include "screens/menu/MainView.h"
#include "screens/menu/StyleMap.h"
#include "screens/menu/StyleTable.h"
#include "screens/menu/ZhangjieLayer.h"
#include "screens/tracing/MainGameScene.h"

namespace {

using engine::DeviceProfile;

// True if the first child of the running scene is a T or derives from it. With no scene running,
// or an empty one, the answer is false, so the helper can be used at any moment.
template <class T>
bool onStage(const GameOnStage& game) {
    engine::Scene* scene = game.running();
    return scene && scene->getChildrenCount() > 0 &&
           dynamic_cast<T*>(scene->getChildren()[0]) != nullptr;
}

// Counts overlays that were cancelled as well, because those stay in the scene as emptied nodes.
int chapterMenus(const GameOnStage& game) {
    return static_cast<int>(hosts::findAllByClass(game.running(), "ZhangjieLayer").size());
}

class ChapterMenu : public ::testing::Test {
protected:
    // Starts from a freshly launched game and expects exactly one overlay afterwards, so it suits
    // the start of a test and not a second opening.
    void openMenu() {
        ASSERT_TRUE(game.launched);
        game.host.step(5);
        ASSERT_TRUE(game.tapPicture("comFiles/xieziUp.png"));
        game.host.step();
        ASSERT_EQ(chapterMenus(game), 1);
    }
    GameOnStage game{DeviceProfile::iPhone};
};

TEST_F(ChapterMenu, ShowsTheStyleButtonsOnADimmedBoard) {
    openMenu();
    auto* menu = game.find<ZhangjieLayer>("ZhangjieLayer");
    EXPECT_EQ(menu->getZOrder(), 1000);
    EXPECT_EQ(menu->getParent(), game.find("MainView"));
    ASSERT_NE(menu->dimLayer, nullptr);
    EXPECT_EQ(menu->dimLayer->getOpacity(), 100);
    ASSERT_NE(menu->boardSprite, nullptr);
    EXPECT_EQ(menu->boardSprite->picture(), "Menus/zhangjieMenu.png");
    // Centre of the iPhone's design size, (568, 320). The first three styles must lie in a row at
    // y 420, the remaining ones at 320, and the tracing button at 220.
    const float cx = 1136 / 2.0f, cy = 640 / 2.0f;
    for (std::size_t i = 0; i < kStyleTable.size(); ++i) {
        engine::Node* button = game.host.findByPicture(std::string(kStyleTable[i].buttonUp));
        ASSERT_NE(button, nullptr) << kStyleTable[i].stem;
        EXPECT_NEAR(hosts::screenCentre(button).y, i < 3 ? cy + 100 : cy, 0.5);
    }
    engine::Node* tracing = game.host.findByPicture(std::string(kTracingButtonUp));
    ASSERT_NE(tracing, nullptr);
    EXPECT_NEAR(hosts::screenCentre(tracing).x, cx, 0.5);
    EXPECT_NEAR(hosts::screenCentre(tracing).y, cy - 100, 0.5);
    engine::Node* hint = game.host.findByClass("Label");
    ASSERT_NE(hint, nullptr);
    EXPECT_EQ(hint->text(), "写法：书写时请将手指保持在字的笔画中央行驶");
    EXPECT_EQ(hint->getColor(), (engine::Color3B{255, 0, 0}));
}

TEST_F(ChapterMenu, BlocksTheMainMenuWhileItsOwnButtonsWork) {
    openMenu();
    for (const char* button : {"comFiles/jiangjieUp.png", "comFiles/jianghuUp.png",
                               "comFiles/aboutUp.png", "comFiles/xieziUp.png"}) {
        // The tap's return value is ignored on purpose: the button exists and can be tapped at,
        // and what counts is that the scene and the number of overlays stay the same. A press that
        // got through to xieziUp would show up as a second overlay.
        game.host.tapNode(game.host.findByPicture(button));
        game.host.step(2);
        EXPECT_TRUE(onStage<MainView>(game)) << button << " under the overlay did something";
        EXPECT_EQ(chapterMenus(game), 1) << button;
    }
    ASSERT_TRUE(game.tapPicture("comFiles/cancleUp.png"));
    game.host.step();
    auto* cleared = game.find<ZhangjieLayer>("ZhangjieLayer");
    ASSERT_NE(cleared, nullptr) << "a cancelled overlay stays behind";
    // Cancelling removes the overlay's content but not the node itself, which no longer blocks the
    // buttons beneath, as the next press shows.
    EXPECT_EQ(cleared->getChildrenCount(), 0u);

    ASSERT_TRUE(game.tapPicture("comFiles/xieziUp.png")) << "the main menu works again";
    game.host.step();
    // The emptied overlay and the new one. The tracing button tapped next can only be the new
    // overlay's, since the old one has no children left.
    EXPECT_EQ(chapterMenus(game), 2) << "each press adds a new chapter menu";
    ASSERT_TRUE(game.tapPicture(std::string(kTracingButtonUp)));
    game.host.step();
    EXPECT_TRUE(onStage<MainGameScene>(game));
}

TEST_F(ChapterMenu, TracingStoresSevenAndLeavesTheStyleMapAlone) {
    // A map put in place beforehand makes "left alone" testable: the same object must still be
    // there afterwards. The test's own reference keeps it alive, so its address cannot be reused
    // by another map in the meantime.
    engine::RefPtr<engine::TileMap> earlier(engine::TileMap::create("maobiWord/yan20.tmx"));
    ASSERT_NE(earlier, nullptr);
    GameManage::getInstence()->styleTileMap = earlier;
    openMenu();
    ASSERT_TRUE(game.tapPicture(std::string(kTracingButtonUp)));
    game.host.step();
    EXPECT_EQ(GameManage::getInstence()->selectedStyle, 7);
    EXPECT_EQ(GameManage::getInstence()->styleTileMap, earlier);
    EXPECT_TRUE(onStage<MainGameScene>(game));
}

TEST_F(ChapterMenu, ZhaoStoresFourAndLoadsItsMap) {
    openMenu();
    ASSERT_TRUE(game.tapPicture("comFiles/zmfUp.png"));
    game.host.step();
    EXPECT_EQ(GameManage::getInstence()->selectedStyle, 4);
    ASSERT_NE(GameManage::getInstence()->styleTileMap, nullptr);
    EXPECT_EQ(GameManage::getInstence()->styleTileMap->picture(), "maobiWord/zhao20.tmx");
    EXPECT_TRUE(onStage<AddWordScene>(game));
    EXPECT_TRUE(game.errors.empty()) << game.errors.front();
}

// Selected styles count from 1 and puzzle indexes from 0. Entry 3, for example, has selectedStyle
// 4, puzzleIndex 3, the map maobiWord/zhao20.tmx and the folder PinziGame/zhaoPng/. A new entry
// has to keep to this pattern and to its place in the table.
TEST(StyleTable, FollowsItsNamingRules) {
    for (std::size_t i = 0; i < kStyleTable.size(); ++i) {
        const StyleIdentity& s = kStyleTable[i];
        EXPECT_EQ(s.selectedStyle, static_cast<int>(i) + 1);
        EXPECT_EQ(s.puzzleIndex, s.selectedStyle - 1);
        EXPECT_EQ(s.tileMap, "maobiWord/" + std::string(s.stem) + "20.tmx");
        EXPECT_EQ(s.puzzleFolder, "PinziGame/" + std::string(s.stem) + "Png/");
        // Compares addresses: the lookup must return the table's own entry, not a copy.
        EXPECT_EQ(styleForSelected(s.selectedStyle), &s);
    }
    // Tracing has a selected value but no entry in the table, and 0 lies below the first style;
    // both must give null, so callers have to check.
    EXPECT_EQ(styleForSelected(kTracingSelectedStyle), nullptr);
    EXPECT_EQ(styleForSelected(0), nullptr);
}

// The puzzle's intro overlay: its cancel button sits higher on the iPad.
struct PuzzleCase {
    DeviceProfile profile;
    // Expected height of the button's centre, in design units from the bottom of the screen.
    float cancelY;
};

class PuzzleIntro : public ::testing::TestWithParam<PuzzleCase> {};

TEST_P(PuzzleIntro, PlacesItsCancelButtonByProfile) {
    GameOnStage game(GetParam().profile);
    ASSERT_TRUE(game.launched);
    const engine::Size win = engine::Director::instance().getWinSize();
    auto* intro = new ZhangjieLayer();
    EXPECT_TRUE(intro->initPZMenu());
    game.running()->addChild(intro, 1000);
    // Gives up the reference from new; the scene holds its own since addChild, so the pointer
    // stays usable below.
    intro->release();
    game.host.step();
    engine::Node* cancel = game.host.findByPicture("comFiles/cancleUp.png");
    ASSERT_NE(cancel, nullptr);
    const engine::Vec2 at = hosts::screenCentre(cancel);
    // The horizontal offset is the same for each profile, measured from the centre: x 933 on a
    // screen 1136 wide, 877 on one 1024 wide.
    EXPECT_NEAR(at.x, win.width / 2 + 365, 0.5);
    EXPECT_NEAR(at.y, GetParam().cancelY, 0.5);
    EXPECT_EQ(intro->dimLayer->getOpacity(), 150);
    EXPECT_EQ(intro->boardSprite, nullptr) << "no board in the puzzle intro";
    engine::Node* animation = game.host.findByPicture("pin1.png");
    ASSERT_NE(animation, nullptr);
    // About one second in, the second picture shows; at about 4.05 s the animation is back at the
    // first.
    game.host.advance(1.05);
    EXPECT_EQ(animation->picture(), "pin2.png");
    game.host.advance(3.0);
    EXPECT_EQ(animation->picture(), "pin1.png") << "loops";

    ASSERT_TRUE(game.tapPicture("comFiles/cancleUp.png"));
    // Reading the intro after its cancel works because the node stays in the scene, just emptied.
    EXPECT_EQ(intro->getChildrenCount(), 0u);
}

// Each height is half the design height plus an offset: 320 + 215 = 535 for the 640-high screens,
// 384 + 315 = 699 for the iPad's 768.
INSTANTIATE_TEST_SUITE_P(Profiles, PuzzleIntro,
                         ::testing::Values(PuzzleCase{DeviceProfile::Android, 320 + 215},
                                           PuzzleCase{DeviceProfile::iPhone, 320 + 215},
                                           PuzzleCase{DeviceProfile::iPad, 384 + 315}));

TEST(ExplanationOverlay, ShowsItsTextOnTheBoardWithoutDimming) {
    GameOnStage game(DeviceProfile::iPhone);
    ASSERT_TRUE(game.launched);
    auto* board = new ZhangjieLayer();
    board->initJXMenu();
    game.running()->addChild(board, 100);
    board->release();
    game.host.step();
    EXPECT_EQ(board->dimLayer, nullptr);
    ASSERT_NE(board->boardSprite, nullptr);
    auto* text = dynamic_cast<engine::Label*>(game.host.findByClass("Label"));
    ASSERT_NE(text, nullptr);
    // rfind with position 0 can match only at the very start, so this tests for a prefix.
    EXPECT_EQ(text->getString().rfind("这部分为架构的讲解", 0), 0u);
    const engine::Size box = board->boardSprite->getContentSize();
    // The text box is 100 smaller than the board in both directions, so it follows the size of the
    // board picture.
    EXPECT_EQ(text->getDimensions(), engine::Size(box.width - 100, box.height - 100));
    EXPECT_EQ(text->getHorizontalAlignment(), engine::TextHAlignment::Center);
}

TEST(BareBlocker, ShowsNothingAndSwallowsWhatReachesIt) {
    GameOnStage game(DeviceProfile::iPhone);
    ASSERT_TRUE(game.launched);
    game.host.step(5);
    // None of the init menu calls is made here, so the layer has no board, dimming or buttons, and
    // what remains is its swallowing of touches.
    auto* blocker = new ZhangjieLayer();
    game.find("MainView")->addChild(blocker);
    blocker->release();
    game.host.step();
    EXPECT_EQ(blocker->getChildrenCount(), 0u);
    // The tap itself succeeds, since the button is there to be tapped; the blocker shows in the
    // scene not changing.
    ASSERT_TRUE(game.tapPicture("comFiles/jiangjieUp.png"));
    game.host.step();
    EXPECT_TRUE(onStage<MainView>(game)) << "the menu at -128 comes after the blocker";
}

// A resource tree whose yan map is broken in one way; the rest is real.
struct BrokenMap {
    // Becomes both the test's name and part of its folder's name, so it must be unique and made of
    // letters, digits or underscores.
    const char* name;
    // Writes the broken "maobiWord/yan20.tmx" under `root` (the real map as text).
    void (*write)(const std::filesystem::path& root, const std::string& realMap);
};

// The stream is a temporary, closed at the end of the statement, so the file is complete before
// the game reads it. Binary mode keeps the line ends as they are. The folder must already exist.
void writeText(const std::filesystem::path& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

class BrokenStyleMap : public ::testing::TestWithParam<BrokenMap> {
protected:
    void SetUp() override {
        namespace fs = std::filesystem;
        const fs::path real = BIMO_RESOURCE_DIR;
        root_ = fs::path(::testing::TempDir()) / ("bimo_broken_" + std::string(GetParam().name));
        // Leftovers of an interrupted run would make the copies below fail, because they do not
        // overwrite existing files.
        fs::remove_all(root_);
        fs::create_directories(root_ / "maobiWord");
        // Just the folders needed to launch and open the menu; copying the whole tree for each
        // fault would be slow.
        for (const char* folder : {"comFiles", "Menus", "StartView", "Music"}) {
            fs::copy(real / folder, root_ / folder, fs::copy_options::recursive);
        }
        // The map's picture is present in every case, so a refusal comes from the map file and not
        // from a missing picture.
        fs::copy(real / "maobiWord/yan20.png", root_ / "maobiWord/yan20.png");
        std::ifstream map(real / "maobiWord/yan20.tmx", std::ios::binary);
        std::stringstream text;
        text << map.rdbuf();
        // The real map is handed over as text and not copied, so a writer that does nothing leaves
        // the map missing.
        GetParam().write(root_, text.str());
    }
    // The game is a local of the test body and is gone by now, so nothing is still using the
    // folder.
    void TearDown() override { std::filesystem::remove_all(root_); }
    std::filesystem::path root_;
};

TEST_P(BrokenStyleMap, IsRefusedWithOneLineAndTheMenuStays) {
    GameOnStage game(DeviceProfile::iPhone, root_.string());
    ASSERT_TRUE(game.launched);
    game.host.step(5);
    ASSERT_TRUE(game.tapPicture("comFiles/xieziUp.png"));
    game.host.step();
    // Launching may have reported something too; clearing here makes the single line expected
    // below belong to the style button's tap.
    game.errors.clear();
    // A value that this button would not store, its own style being 1. Finding 7 afterwards proves
    // that the refusal came before the choice was recorded.
    GameManage::getInstence()->selectedStyle = 7;

    ASSERT_TRUE(game.tapPicture("comFiles/yzqUp.png"));
    game.host.step(3);
    // An ASSERT, because the next line reads the first entry.
    ASSERT_EQ(game.errors.size(), 1u);
    EXPECT_NE(game.errors[0].find("maobiWord/yan20.tmx"), std::string::npos) << game.errors[0];
    EXPECT_TRUE(onStage<MainView>(game));
    EXPECT_EQ(chapterMenus(game), 1);
    EXPECT_NE(game.host.findByPicture("comFiles/yzqUp.png"), nullptr) << "the menu is still up";
    EXPECT_EQ(GameManage::getInstence()->selectedStyle, 7);
    EXPECT_EQ(GameManage::getInstence()->styleTileMap, nullptr);

    game.errors.clear();
    // Called directly, without the menu, the loader must both return null and report one line.
    EXPECT_EQ(loadStyleMap(1), nullptr) << "the score screen's restart is refused the same way";
    EXPECT_EQ(game.errors.size(), 1u);
}

INSTANTIATE_TEST_SUITE_P(
    Faults, BrokenStyleMap,
    ::testing::Values(BrokenMap{"missing", [](const std::filesystem::path&, const std::string&) {}},
                      BrokenMap{"corrupt",
                                [](const std::filesystem::path& root, const std::string& map) {
                                    // Half of the text ends with elements still open, so it is not
                                    // well-formed XML.
                                    writeText(root / "maobiWord/yan20.tmx",
                                              map.substr(0, map.size() / 2));
                                }},
                      BrokenMap{"fewerGroups",
                                [](const std::filesystem::path& root, const std::string& map) {
                                    // Cuts the last group from its opening tag through its closing
                                    // tag. The rest stays well formed, leaving the number of
                                    // groups as the one thing wrong.
                                    const std::size_t last = map.rfind("<objectgroup");
                                    const std::size_t end = map.find("</objectgroup>", last);
                                    std::string cut = map;
                                    // The length runs from the opening tag to the end of the
                                    // closing one, whose 14 characters are added because find
                                    // returns where it begins.
                                    cut.erase(last,
                                              end + std::string("</objectgroup>").size() - last);
                                    writeText(root / "maobiWord/yan20.tmx", cut);
                                }},
                      // The third character's checkpoints gone: any scribble would pass it.
                      BrokenMap{"emptyGroup",
                                [](const std::filesystem::path& root, const std::string& map) {
                                    // Each search starts one past the previous match, or it would
                                    // find the same group again; after three passes this is the
                                    // position of the third opening tag.
                                    std::size_t third = 0;
                                    for (int k = 0; k < 3; ++k)
                                        third = map.find("<objectgroup", third + 1);
                                    // First position after the opening tag. Erasing from here up
                                    // to the closing tag keeps the group itself, so the count of
                                    // groups is still right and the fault is the empty content.
                                    const std::size_t from = map.find('>', third) + 1;
                                    std::string emptied = map;
                                    emptied.erase(from, map.find("</objectgroup>", from) - from);
                                    writeText(root / "maobiWord/yan20.tmx", emptied);
                                }},
                      BrokenMap{"missingTemplate",
                                [](const std::filesystem::path& root, const std::string& map) {
                                    // Gives the first object a template attribute naming a file
                                    // that is not written into the tree. The space in the search
                                    // text keeps it from matching an objectgroup tag, and 8 is the
                                    // length of that text, so the attribute lands right behind it.
                                    std::string templated = map;
                                    templated.insert(map.find("<object ") + 8,
                                                     "template=\"checkpoint.tx\" ");
                                    writeText(root / "maobiWord/yan20.tmx", templated);
                                }}),
    [](const auto& param) { return std::string(param.param.name); });

}  // namespace
