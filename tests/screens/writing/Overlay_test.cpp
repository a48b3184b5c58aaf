// The modal overlay: it stands the engine still from its creation, swallows
// every touch below its priority while on the stage, and resumes the engine
// when it leaves.
#include <gtest/gtest.h>

#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "screens/writing/PauseLayer.h"
#include "tests/screens/writing/WritingHarness.h"

namespace writing_test {
namespace {

using engine::Director;

class Sheet : public engine::Layer {
public:
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        return true;
    }
    void touchesBegan(const std::vector<engine::Touch*>&) override { ++touches; }
    void pressed() { ++presses; }
    int touches = 0;
    int presses = 0;
};

engine::Menu* buttonAt(Sheet* sheet, Vec2 at, int priority) {
    engine::Sprite* face = engine::Sprite::createWithTexture(
        engine::Texture::create(engine::Image(40, 40), "test/button.png"));
    engine::MenuItem* item = engine::MenuItemSprite::create(face, nullptr);
    item->setTarget(sheet, &Sheet::pressed);
    item->setPosition(at);
    engine::Menu* menu = engine::Menu::create(item);
    menu->setPosition(0, 0);
    menu->setTouchPriority(priority);
    return menu;
}

TEST(PauseLayer, PausesOnCreationSwallowsBelowItsPriorityAndResumesWhenItLeaves) {
    WritingHarness harness;
    engine::Scene* scene = engine::Scene::create();
    Sheet* sheet = engine::createNode<Sheet>();
    scene->addChild(sheet);
    sheet->addChild(buttonAt(sheet, {100, 100}, -128));  // an ordinary menu
    sheet->addChild(buttonAt(sheet, {300, 100}, -130));  // a start button
    harness.host.runScene(scene);
    harness.host.step();

    engine::RefPtr<PauseLayer> overlay = PauseLayer::create();
    ASSERT_TRUE(overlay);
    EXPECT_TRUE(Director::instance().isPaused()) << "paused before it is even added";
    EXPECT_EQ(overlay->getColor(), engine::Color3B::black());
    EXPECT_EQ(overlay->getOpacity(), 125);
    EXPECT_EQ(overlay->getContentSize(), (engine::Size{1136, 640}));
    sheet->addChild(overlay.get(), 2);
    harness.host.step();

    harness.host.tap({100, 100});
    harness.host.tap({600, 400});
    EXPECT_EQ(sheet->presses, 0) << "a menu at the default priority is blocked";
    EXPECT_EQ(sheet->touches, 0) << "the sheet's own handler is blocked";
    harness.host.tap({300, 100});
    EXPECT_EQ(sheet->presses, 1) << "a button above the overlay still works";
    EXPECT_TRUE(Director::instance().isPaused());

    // Something else resumed the engine meanwhile (the app came back to the
    // foreground); leaving still resumes, and the handler is withdrawn.
    Director::instance().resume();
    Director::instance().pause();
    overlay->removeFromParent();
    EXPECT_FALSE(Director::instance().isPaused());
    harness.host.tap({100, 100});
    harness.host.tap({600, 400});
    EXPECT_EQ(sheet->presses, 2);
    EXPECT_EQ(sheet->touches, 1);
}

}  // namespace
}  // namespace writing_test
