// The scene dump as a browser test reads it: where each node lands in
// design units, and which nodes a finger can press right now.
#include "hosts/shared/SceneQuery.h"

#include <gtest/gtest.h>

#include <string>

#include "engine/render/Texture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hosts/headless/HeadlessHost.h"

namespace {

using engine::Menu;
using engine::MenuItem;
using engine::MenuItemSprite;
using engine::Sprite;

// The texture carries `name`, which the dump prints as "picture"; the two lookup helpers below
// search for it.
Sprite* picture(const std::string& name, int w, int h) {
    return Sprite::createWithTexture(engine::Texture::create(engine::Image(w, h), name));
}

// The JSON object of the first node that shows `name` (its own braces up
// to its children).
std::string nodeShowing(const std::string& json, const std::string& name) {
    // A node's object opens with its class and lists its children last. Going back from the
    // picture to the nearest opening, then forward to "children", therefore cuts out this node's
    // fields alone. An unknown name gives an empty string.
    const std::size_t at = json.find("\"picture\": \"" + name + "\"");
    if (at == std::string::npos) return {};
    const std::size_t start = json.rfind("{\"class\"", at);
    return json.substr(start, json.find("\"children\"", at) - start);
}

// The picture belongs to a sprite inside the menu item, so the search goes back past that sprite
// to the item's own opening. The fields that tell about touches are on the item.
std::string itemOf(const std::string& json, const std::string& name) {
    const std::size_t at = json.find("\"picture\": \"" + name + "\"");
    const std::size_t start = json.rfind("{\"class\": \"MenuItemSprite\"", at);
    return json.substr(start, json.find("\"children\"", start) - start);
}

TEST(SceneQuery, DumpGivesSizesBoundsAndWhatTakesTouches) {
    hosts::headless::HeadlessHost host;
    engine::Scene* scene = engine::Scene::create();
    Sprite* scaled = picture("scaled.png", 10, 20);
    scaled->setPosition(100, 50);
    scaled->setScale(2);
    scene->addChild(scaled);
    MenuItem* live =
        MenuItemSprite::create(picture("live.png", 40, 30), picture("down.png", 40, 30));
    live->setPosition(-100, 0);
    MenuItem* off = MenuItemSprite::create(picture("off.png", 40, 30), nullptr);
    off->setEnabled(false);
    off->setPosition(100, 0);
    Menu* menu = Menu::create(live, off);
    menu->setPosition(300, 200);
    scene->addChild(menu);
    // Here the item itself stays enabled and only its menu is switched off, unlike off.png, where
    // it is the other way round. Either one is enough to lose the "touch" field.
    Menu* idle = Menu::create(MenuItemSprite::create(picture("idle.png", 40, 30), nullptr));
    idle->setEnabled(false);
    scene->addChild(idle);
    host.runScene(scene);
    host.step();

    std::string json = host.dumpJson();
    const std::string sprite = nodeShowing(json, "scaled.png");
    EXPECT_NE(sprite.find("\"size\": [10, 20]"), std::string::npos) << sprite;
    // The size stays unscaled while the bounds take in the scale: 20 by 40 around (100, 50) starts
    // at (90, 30).
    EXPECT_NE(sprite.find("\"bounds\": [90, 30, 20, 40]"), std::string::npos) << sprite;
    EXPECT_EQ(sprite.find("\"touch\""), std::string::npos) << "a plain sprite takes no touch";

    const std::string item = itemOf(json, "live.png");
    // The menu at (300, 200) plus the item's (-100, 0) puts its centre at (200, 200); taking off
    // half of 40 by 30 gives the corner (180, 185).
    EXPECT_NE(item.find("\"bounds\": [180, 185, 40, 30]"), std::string::npos) << item;
    EXPECT_NE(item.find("\"touch\": true"), std::string::npos) << item;
    EXPECT_EQ(item.find("\"selected\""), std::string::npos) << item;
    for (const char* dead : {"off.png", "idle.png"}) {
        EXPECT_EQ(itemOf(json, dead).find("\"touch\""), std::string::npos)
            << dead << " cannot be pressed";
    }

    // The finger goes down on that centre and stays down across the dump, because "selected" is
    // written only while the item is held.
    host.touchBegan(0, {200, 200});
    host.step();
    json = host.dumpJson();
    EXPECT_NE(itemOf(json, "live.png").find("\"selected\": true"), std::string::npos)
        << "the finger is on it";
    host.touchEnded(0, {200, 200});
    host.step();
    EXPECT_EQ(itemOf(host.dumpJson(), "live.png").find("\"selected\""), std::string::npos);
}

}  // namespace
