// Which button a tap lands on, for the page's hold: the topmost menu item or
// overlay under the finger decides.
#include "hosts/web/WaitingButtons.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hosts/headless/HeadlessHost.h"

namespace engine {
namespace {

using hosts::web::waitingButtonAt;

Sprite* picture(const std::string& name) {
    return Sprite::createWithTexture(Texture::create(Image(100, 50), name));
}

class WaitingButtons : public ::testing::Test {
protected:
    void SetUp() override {
        scene = Scene::create();
        host.runScene(scene);
        puzzle = item("puzzle.png", {250, 225});  // covers (200..300, 200..250)
        lessons = item("lessons.png", {250, 425});
        menu = Menu::create(puzzle);
        menu->addChild(lessons);
        menu->setPosition(0, 0);
        scene->addChild(menu);
        host.step();
    }

    MenuItemSprite* item(const std::string& name, Vec2 at) {
        MenuItemSprite* made = MenuItemSprite::create(picture(name), picture("pressed-" + name));
        made->setPosition(at.x, at.y);
        return made;
    }

    std::string at(Vec2 point) { return waitingButtonAt(scene, waiting, point); }

    hosts::headless::HeadlessHost host;
    Scene* scene = nullptr;
    Menu* menu = nullptr;
    MenuItemSprite* puzzle = nullptr;
    MenuItemSprite* lessons = nullptr;
    std::vector<std::string> waiting{"puzzle.png"};
};

TEST_F(WaitingButtons, OnlyAnEnabledWaitingButtonUnderTheFingerCounts) {
    EXPECT_EQ(at({210, 205}), "puzzle.png");
    EXPECT_EQ(at({250, 425}), "");  // its screen's files are there
    EXPECT_EQ(at({250, 300}), "");  // between the buttons
    EXPECT_EQ(at({310, 225}), "");
    puzzle->setEnabled(false);
    EXPECT_EQ(at({250, 225}), "");
    puzzle->setEnabled(true);
    waiting.clear();
    EXPECT_EQ(at({250, 225}), "");
}

TEST_F(WaitingButtons, APictureDrawnOverAButtonDoesNotHideIt) {
    // A fish of the main menu: a whole-screen frame, mostly transparent.
    Sprite* fish = Sprite::createWithTexture(Texture::create(Image(1136, 640), "fish.png"));
    fish->setPosition(568, 320);
    scene->addChild(fish, 5);
    host.step();
    EXPECT_EQ(at({250, 225}), "puzzle.png");
}

TEST_F(WaitingButtons, AButtonUnderAnOverlayIsNotTheOneTapped) {
    // A dimmed overlay with its own button where the puzzle's is.
    LayerColor* dim = LayerColor::create({0, 0, 0, 150});
    scene->addChild(dim, 10);
    MenuItemSprite* close = item("close.png", {250, 225});
    Menu* overlay = Menu::create(close);
    overlay->setPosition(0, 0);
    scene->addChild(overlay, 11);
    host.step();
    EXPECT_EQ(at({250, 225}), "");
    waiting.push_back("close.png");
    EXPECT_EQ(at({250, 225}), "close.png");
    EXPECT_EQ(at({250, 425}), "");  // the dim layer covers the lessons' button
}

}  // namespace
}  // namespace engine
