// The headless host as tests use it: finding what is shown, tapping it,
// dumping the tree, reading the frame, launching through native entries.
#include "hosts/headless/HeadlessHost.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"

namespace hosts::headless {
namespace {

using namespace engine;

// Builds a sprite on an in-memory image, with `name` attached to the texture. The picture searches
// match on that name, so the tests need no image file on disk.
Sprite* picture(const std::string& name, int w, int h) {
    return Sprite::createWithTexture(Texture::create(Image(w, h), name));
}

TEST(HeadlessHost, FindsNodesByTagClassAndPictureAndTapsTheirCentre) {
    HeadlessHost host;
    Scene* scene = Scene::create();
    Node* holder = Node::create();
    holder->setPosition(100, 100);
    holder->setScale(2);
    scene->addChild(holder);
    // Added first and given the same picture as the visible sprite, so a search that took the
    // first match in child order would return this one. The count of 2 further down shows that
    // findAllByPicture still includes hidden nodes.
    Sprite* hidden = picture("comFiles/xieziUp.png", 10, 10);
    hidden->setVisible(false);
    holder->addChild(hidden);
    Sprite* shown = picture("comFiles/xieziUp.png", 10, 10);
    shown->setPosition(50, 20);
    shown->setRotation(45);
    holder->addChild(shown, 1, 77);
    host.runScene(scene);

    EXPECT_EQ(host.findByTag(77), shown);
    EXPECT_EQ(host.findByPicture("comFiles/xieziUp.png"), shown) << "the shown one first";
    EXPECT_EQ(hosts::findAllByPicture(host.root(), "comFiles/xieziUp.png").size(), 2u);
    EXPECT_EQ(host.findByClass("Sprite"), shown);
    EXPECT_EQ(host.findByPicture("nothing.png"), nullptr);
    // The parent's scale applies to the child's offset before the parent's position is added: 100
    // + 2 * 50 = 200 and 100 + 2 * 20 = 140. The 45 degree turn is about the sprite's own centre,
    // so it must not move the result.
    const Vec2 centre = hosts::screenCentre(shown);
    EXPECT_NEAR(centre.x, 200, 1e-3);
    EXPECT_NEAR(centre.y, 140, 1e-3);
}

TEST(HeadlessHost, TapNodeReachesAButton) {
    HeadlessHost host;
    struct Screen : Scene {
        int presses = 0;
        void press() { ++presses; }
    };
    Screen* screen = createNode<Screen>();
    MenuItem* item = MenuItemSprite::create(picture("button.png", 40, 40), nullptr);
    item->setTarget(screen, &Screen::press);
    // The offset makes the tap depend on the whole chain of parents: tapping at the item's local
    // position would miss the button.
    item->setPosition(-300, 120);  // relative to the menu at the centre
    screen->addChild(Menu::create(item));
    host.runScene(screen);
    EXPECT_TRUE(host.tapNode(host.findByPicture("button.png")));
    // A search that finds nothing returns null, and its result may go straight into tapNode: that
    // gives false and sends no press, so the count below stays at 1.
    EXPECT_FALSE(host.tapNode(nullptr));
    EXPECT_EQ(screen->presses, 1);
}

TEST(HeadlessHost, DragSendsOneMovePerFrameAtTheGivenSpeed) {
    HeadlessHost host;
    struct Pad : Layer {
        std::vector<Vec2> moves;
        void touchesMoved(const std::vector<Touch*>& t) override {
            moves.push_back(t[0]->getLocation());
        }
    };
    Scene* scene = Scene::create();
    Pad* pad = createNode<Pad>();
    pad->setTouchEnabled(true);
    scene->addChild(pad);
    host.runScene(scene);
    const std::uint64_t before = host.frameCount();
    // At 60 frames a second, 600 units a second is 10 a frame. The path is 100 + 50 = 150 units
    // long, hence 15 moves. The tenth, moves[9], lands exactly on the corner, and the last on the
    // end point.
    host.drag({{0, 0}, {100, 0}, {100, 50}}, 600);  // 10 units per frame
    ASSERT_EQ(pad->moves.size(), 15u);
    EXPECT_EQ(pad->moves[9], Vec2(100, 0));
    EXPECT_EQ(pad->moves.back(), Vec2(100, 50));
    EXPECT_EQ(host.frameCount() - before, 17u) << "down, 15 moves, up";
}

TEST(HeadlessHost, DumpsTheTreeAsJson) {
    HeadlessHost host;
    Scene* scene = Scene::create();
    Sprite* s = picture("MainGame/matts.png", 4, 4);
    s->setPosition(12.5f, 3);
    s->setOpacity(128);
    scene->addChild(s, 2, 5);
    host.runScene(scene);
    const std::string json = host.dumpJson();
    // Each fragment is looked for separately, so fields can be added or reordered without breaking
    // the test; the spacing after each colon does matter.
    for (const char* expected :
         {"\"class\": \"Scene\"", "\"class\": \"Sprite\"", "\"tag\": 5", "\"z\": 2",
          "\"position\": [12.5, 3]", "\"opacity\": 128", "\"visible\": true",
          "\"picture\": \"MainGame/matts.png\"", "\"scale\": [1, 1]"}) {
        EXPECT_NE(json.find(expected), std::string::npos) << expected << "\n" << json;
    }
}

TEST(HeadlessHost, FramebufferShowsTheSceneAndSavesAsPng) {
    HeadlessHost host(DeviceProfile::iPad, {8, 4});
    Scene* scene = Scene::create();
    scene->addChild(LayerColor::create({255, 0, 0, 255}, 4, 4));
    host.runScene(scene);
    host.step();
    const Image& frame = host.framebuffer();
    ASSERT_EQ(frame.width, 8);
    ASSERT_EQ(frame.height, 4);
    EXPECT_EQ(frame.row(0)[0], 255) << "left half red";
    // A pixel takes four bytes, so 4 * 4 is the first byte of the fifth pixel, just past the
    // 4-wide layer, and adding 3 gives its alpha.
    EXPECT_EQ(frame.row(0)[4 * 4], 0) << "right half the black background";
    EXPECT_EQ(frame.row(0)[4 * 4 + 3], 255);
    const std::string path =
        (std::filesystem::temp_directory_path() / "bimo_headless_frame.png").string();
    ASSERT_TRUE(host.saveFramebuffer(path));
    std::ifstream in(path, std::ios::binary);
    char signature[4] = {};
    in.read(signature, 4);
    // A PNG file opens with a non-ASCII byte followed by the letters PNG, so the comparison skips
    // the first character.
    EXPECT_EQ(std::string(signature + 1, 3), "PNG");
    std::remove(path.c_str());
    // The profile handed to the host's constructor is also what the free function reports, so code
    // without a reference to the host sees it.
    EXPECT_EQ(currentDeviceProfile(), DeviceProfile::iPad);
}

// At namespace scope because the entry lambdas below capture nothing. The test clears it before
// launching.
std::vector<std::string> entryCalls;

TEST(HeadlessHost, LaunchCallsTheNativeEntriesInOrder) {
    HeadlessHost host(DeviceProfile::Android, {1280, 720});
    entryCalls.clear();
    const AppEntries entries{
        [](void* handle) {
            entryCalls.push_back(handle ? "load" : "load without a handle");
            return 0x00010004;
        },
        [](int w, int h) {
            entryCalls.push_back("start " + std::to_string(w) + "x" + std::to_string(h));
        },
    };
    EXPECT_TRUE(host.launch(entries));
    EXPECT_EQ(entryCalls, (std::vector<std::string>{"load", "start 1280x720"}));
    // Entries with no functions set make launch report failure.
    EXPECT_FALSE(host.launch({}));
}

}  // namespace
}  // namespace hosts::headless
