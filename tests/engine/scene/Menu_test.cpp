// Menus through the headless host: which touches they claim, pressed
// pictures, activation, toggles, priorities and layout.
#include "engine/scene/Menu.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hosts/headless/HeadlessHost.h"

namespace engine {
namespace {

using hosts::headless::HeadlessHost;

// Taps and drags on menus through a headless host, then checks which picture shows, how often the
// owning screen was called and whether the touch went further. Pictures are blank images whose
// texture name lets a test find them on the stage. The fixture puts the screen on the stage but
// leaves the menu off it, so each test chooses when the menu enters and starts taking touches.
// Witness handlers placed just before or after the menu's priority show whether it swallowed a
// touch.
Sprite* picture(const std::string& name, float w = 100, float h = 50) {
    return Sprite::createWithTexture(Texture::create(Image(int(w), int(h)), name));
}

// The screen owning the menu: counts activations and records the sender.
class Screen : public Scene {
public:
    static Screen* create() { return createNode<Screen>(); }
    void pressed(Ref* sender) {
        ++presses;
        lastSender = sender;
    }
    void toggled(MenuItemToggle* toggle) {
        ++presses;
        lastSender = toggle;
    }
    int presses = 0;
    // Compared by address with the item expected to have called.
    Ref* lastSender = nullptr;
};

// A claiming handler that sees which touches get past the menu.
struct Witness : Node, TouchDelegate {
    int began = 0;
    bool touchBegan(Touch*) override {
        ++began;
        // Declining lets the witness count a touch without taking it from the handlers behind it.
        return false;
    }
};

class Menus : public ::testing::Test {
protected:
    void SetUp() override {
        screen = Screen::create();
        host.runScene(screen);
        button = MenuItemSprite::create(picture("up.png"), picture("down.png"), picture("off.png"),
                                        screen, &Screen::pressed);
        button->setPosition(250, 225);  // covers (200..300, 200..250)
        menu = Menu::create(button);
        // With the menu at the origin, an item's position is also its place on the stage, so tests
        // can tap at item coordinates directly.
        menu->setPosition(0, 0);
        heldMenu = menu;  // some tests run frames before adding it
    }
    // Lower numbers are asked first: with the menu at -128, a witness at -129 counts touches
    // before the menu and one at -127 counts those the menu let through.
    Witness* witness(int priority) {
        Witness* w = createNode<Witness>();
        screen->addChild(w);
        Director::instance().getTouchDispatcher().addTargetedDelegate(w, priority, false);
        return w;
    }

    HeadlessHost host;
    Screen* screen = nullptr;
    MenuItemSprite* button = nullptr;
    Menu* menu = nullptr;
    RefPtr<Menu> heldMenu;
};

TEST_F(Menus, ClaimOnlyOnAnEnabledVisibleItem) {
    struct Case {
        const char* name;
        Vec2 point;
        bool itemEnabled, itemVisible, menuEnabled, menuVisible;
        bool claims;
    };
    // The item's right and top edges belong to it, so 300,250 claims while 301,225 falls one unit
    // outside. Each later row switches off a single flag at a point that would otherwise claim.
    const Case cases[] = {
        {"on the item", {250, 225}, true, true, true, true, true},
        {"on its edge", {300, 250}, true, true, true, true, true},
        {"beside it", {301, 225}, true, true, true, true, false},
        {"disabled item", {250, 225}, false, true, true, true, false},
        {"hidden item", {250, 225}, true, false, true, true, false},
        {"disabled menu", {250, 225}, true, true, false, true, false},
        {"hidden menu", {250, 225}, true, true, true, false, false},
    };
    screen->addChild(menu);
    Witness* after = witness(-127);
    for (const Case& c : cases) {
        after->began = 0;
        screen->presses = 0;
        // All four flags are set for every row, so nothing switched off by one row carries over
        // into the next.
        button->setEnabled(c.itemEnabled);
        button->setVisible(c.itemVisible);
        menu->setEnabled(c.menuEnabled);
        menu->setVisible(c.menuVisible);
        host.tap(c.point);
        EXPECT_EQ(after->began, c.claims ? 0 : 1) << c.name << ": a claimed touch is swallowed";
        EXPECT_EQ(screen->presses, c.claims ? 1 : 0) << c.name;
    }
}

// The first gesture starts on the item but is lifted at 500,500, so it restores the normal picture
// and calls nobody. The second travels from 210,210 to 290,240, both inside the item, and counts
// as one press: movement alone does not cancel it.
TEST_F(Menus, PressedPictureWhileHeldAndActivationOnlyWhenLiftedOnTheItem) {
    screen->addChild(menu);
    host.touchBegan(0, {250, 225});
    EXPECT_TRUE(button->getSelectedImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
    host.touchMoved(0, {500, 500});
    EXPECT_TRUE(button->getNormalImage()->isVisible()) << "the finger left the item";
    host.touchEnded(0, {500, 500});
    EXPECT_EQ(screen->presses, 0);
    host.touchBegan(0, {210, 210});
    host.touchMoved(0, {290, 240});
    host.touchEnded(0, {290, 240});
    EXPECT_EQ(screen->presses, 1);
    EXPECT_EQ(screen->lastSender, button);
    EXPECT_TRUE(button->getNormalImage()->isVisible());
    button->setEnabled(false);
    EXPECT_TRUE(button->getDisabledImage()->isVisible());
    EXPECT_FALSE(button->getNormalImage()->isVisible());
}

TEST_F(Menus, RegisterAtMinus128UnlessToldOtherwiseWhenTheyEnterTheStage) {
    Witness* before = witness(-129);
    Witness* after = witness(-127);
    host.tap({250, 225});
    EXPECT_EQ(screen->presses, 0) << "not on the stage yet";
    screen->addChild(menu);
    host.tap({250, 225});
    EXPECT_EQ(screen->presses, 1);
    // The earlier witness saw both taps. The later one saw only the tap made before the menu was
    // on the stage, as the menu swallowed the second.
    EXPECT_EQ(before->began, 2);
    EXPECT_EQ(after->began, 1);
    // The menu is already on the stage, so the new priority has to take effect without leaving and
    // entering again.
    menu->setTouchPriority(-135);
    Witness* blocker = witness(-130);
    host.tap({250, 225});
    EXPECT_EQ(blocker->began, 0) << "the menu at -135 swallowed it first";
    EXPECT_EQ(screen->presses, 2);
}

TEST_F(Menus, ToggleAdvancesItsIndexThenCallsBackWithItself) {
    // The trailing nullptr ends the list of sub-items and is not one itself, hence the count of
    // two.
    MenuItemToggle* toggle = MenuItemToggle::createWithTarget(
        screen, &Screen::toggled, MenuItemSprite::create(picture("on.png"), picture("on.png")),
        MenuItemSprite::create(picture("off.png"), picture("off.png")), nullptr);
    ASSERT_EQ(toggle->getSubItems().size(), 2u);
    toggle->setPosition(600, 300);
    Menu* toggles = Menu::create(toggle);
    toggles->setPosition(0, 0);
    screen->addChild(toggles);
    std::vector<unsigned> indexes;
    for (int i = 0; i < 3; ++i) {
        host.tapNode(toggle);
        indexes.push_back(toggle->getSelectedIndex());
    }
    // Starting from 0, three taps give 1, 0, 1, so "off.png", the second sub-item, is the one on
    // the stage afterwards.
    EXPECT_EQ(indexes, (std::vector<unsigned>{1, 0, 1}));
    EXPECT_EQ(screen->presses, 3);
    EXPECT_EQ(screen->lastSender, toggle);
    EXPECT_NE(host.findByPicture("off.png"), nullptr);
    EXPECT_EQ(toggle->selectedItem()->getParent(), toggle) << "only the selected item is shown";
    EXPECT_EQ(toggle->getChildrenCount(), 1u);
    toggle->setSelectedIndex(5);  // out of range: ignored
    EXPECT_EQ(toggle->getSelectedIndex(), 1u);
}

TEST_F(Menus, AlignmentCentresItemsWithPadding) {
    MenuItem* a = MenuItemSprite::create(picture("a", 100, 20), nullptr);
    MenuItem* b = MenuItemSprite::create(picture("b", 50, 40), nullptr);
    b->setScale(2);
    Menu* row = Menu::create(a, b);
    // The row is 210 wide and centred on 0, so it starts at -105: a is centred at -105 + 50 = -55
    // and b at 105 - 50 = 55. Here b's 50 counts as 100 because of its scale.
    row->alignItemsHorizontallyWithPadding(10);  // widths 100 + 10 + 100
    EXPECT_EQ(a->getPosition(), Vec2(-55, 0));
    EXPECT_EQ(b->getPosition(), Vec2(55, 0));
    // The column is 104 high and fills from the top at 52: a is centred at 52 - 10 = 42, b at 52 -
    // 20 - 4 - 40 = -12. The x values from the row are reset to 0.
    row->alignItemsVerticallyWithPadding(4);  // heights 20 + 4 + 80
    EXPECT_EQ(a->getPosition(), Vec2(0, 42));
    EXPECT_EQ(b->getPosition(), Vec2(0, -12));
}

TEST_F(Menus, AnActivationThatReplacesTheScreenIsSafe) {
    struct Leaving : Scene {
        void leave() { Director::instance().replaceScene(Scene::create()); }
    };
    Leaving* leaving = createNode<Leaving>();
    MenuItem* item = MenuItemSprite::create(picture("go.png"), nullptr);
    // The target is the scene that owns the menu, so the callback replaces the very scene whose
    // item is still handling the touch.
    item->setTarget(leaving, &Leaving::leave);
    item->setPosition(100, 100);
    Menu* m = Menu::create(item);
    m->setPosition(0, 0);
    leaving->addChild(m);
    Director::instance().replaceScene(leaving);
    host.step();
    host.tap({100, 100});
    // Frames are run after the tap so that the replacement has taken place before the old picture
    // is looked for.
    host.step(2);
    EXPECT_EQ(host.findByPicture("go.png"), nullptr);
}

}  // namespace
}  // namespace engine
