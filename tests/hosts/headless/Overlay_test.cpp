// A modal overlay built from engine parts, as the writing screens use one:
// it pauses the engine while it exists, swallows every touch below its
// priority, and lets the buttons above it work.
#include <gtest/gtest.h>

#include "engine/action/Tween.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/LayerColor.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hosts/headless/HeadlessHost.h"

namespace hosts::headless {
namespace {

using namespace engine;

// The pause begins in init, before the node belongs to a running scene, and ends in onExit.
// Removing the overlay from its running parent is therefore what sets the engine going again.
class Overlay : public LayerColor {
public:
    bool init() override {
        if (!initWithColor({0, 0, 0, 125})) return false;
        Director::instance().pause();
        return true;
    }
    void onEnter() override {
        LayerColor::onEnter();
        // Lower priorities are asked first, so -129 puts the overlay ahead of a menu at the
        // default -128 and behind one at -130. The final true makes it swallow the touches it
        // claims.
        Director::instance().getTouchDispatcher().addTargetedDelegate(this, -129, true);
    }
    void onExit() override {
        // Undoes the registration from onEnter, so the dispatcher does not go on offering touches
        // to a node that has left the scene.
        Director::instance().getTouchDispatcher().removeDelegate(this);
        LayerColor::onExit();
        Director::instance().resume();
    }
    // Claims every touch wherever it lands; together with the swallow flag, this keeps it from all
    // later handlers.
    bool touchBegan(Touch*) override { return true; }
};

class Sheet : public Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        Texture* texture = Texture::create(Image(60, 60), "button.png");
        auto button = [&](Vec2 at, void (Sheet::*fn)()) {
            MenuItem* item = MenuItemSprite::create(Sprite::createWithTexture(texture), nullptr);
            item->setTarget(this, fn);
            item->setPosition(at);
            Menu* menu = Menu::create(item);
            // With the menu at the origin, item positions are plain design coordinates, which the
            // test can tap directly.
            menu->setPosition(0, 0);
            return menu;
        };
        startMenu = button({100, 100}, &Sheet::start);
        startMenu->setTouchPriority(-130);
        helpMenu = button({300, 100}, &Sheet::help);
        addChild(helpMenu.get());
        addChild(startMenu.get(), 5);
        overlay = createNode<Overlay>();
        addChild(overlay.get(), 2);
        // The interval is shorter than a frame, so the clock can follow each frame while the
        // engine runs. It stands still during the pause.
        schedule(&Sheet::tick, 0.01f);
        return true;
    }
    void start() {
        ++starts;
        // Runs from a press on this very menu. The RefPtr member keeps the menu alive after its
        // parent lets go, and removing the overlay next triggers its onExit, which resumes the
        // engine.
        startMenu->removeFromParent();
        if (overlay) overlay->removeFromParent();
        overlay = nullptr;
    }
    void help() { ++helps; }
    void tick(float dt) { clock += dt; }
    void touchesBegan(const std::vector<Touch*>&) override { ++sheetTouches; }

    RefPtr<Menu> startMenu, helpMenu;
    RefPtr<Overlay> overlay;
    int starts = 0, helps = 0, sheetTouches = 0;
    double clock = 0;
};

TEST(Overlay, PausesHoldsBackTouchesBelowItAndLetsTheStartButtonWork) {
    HeadlessHost host;
    Scene* scene = Scene::create();
    Sheet* sheet = createNode<Sheet>();
    scene->addChild(sheet);
    EXPECT_TRUE(Director::instance().isPaused()) << "paused from the overlay's creation";
    host.runScene(scene);
    host.advance(1);
    EXPECT_EQ(sheet->clock, 0);
    host.tap({300, 100});  // help, at -128: held back
    host.tap({700, 500});  // the sheet's multi-touch handler: held back
    EXPECT_EQ(sheet->helps, 0);
    EXPECT_EQ(sheet->sheetTouches, 0);
    host.tap({100, 100});  // start, at -130: works while paused
    EXPECT_EQ(sheet->starts, 1);
    EXPECT_FALSE(Director::instance().isPaused());
    host.advance(1);
    // The tolerance of 0.02 allows for a little over one frame, 1/60 of a second, at either end.
    EXPECT_NEAR(sheet->clock, 1.0, 0.02);
    host.tap({300, 100});
    host.tap({700, 500});
    EXPECT_EQ(sheet->helps, 1);
    EXPECT_EQ(sheet->sheetTouches, 1) << "the menu swallowed the tap on its button";
}

}  // namespace
}  // namespace hosts::headless
