/*
 * Fills an overlay with one of three contents: the style chooser, an explanatory text or the
 * puzzle animation. The constructor only sets up touch handling, so the owner adds the layer to a
 * parent and then calls the init method for the content it wants. The chooser and the text share
 * the board and cancel button from initMenu. A style button ends in openCalligraphy, the tracing
 * button starts its own scene, and cancel empties the layer without changing scene.
 */
#include "screens/menu/ZhangjieLayer.h"

#include <array>
#include <string>
#include <vector>

#include "app/state/DeviceProfile.h"
#include "app/state/GameManage.h"
#include "engine/action/Animate.h"
#include "engine/action/Composite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "screens/menu/StyleMap.h"
#include "screens/menu/StyleTable.h"
#include "screens/tracing/MainGameScene.h"

namespace {

constexpr const char* kCancelUp = "comFiles/cancleUp.png";
constexpr const char* kCancelDown = "comFiles/cancleDown.png";
constexpr int kBoardZ = 1;
constexpr int kButtonsZ = 10;

// The chapter menu's style buttons, in the style table's order.
constexpr std::array<void (ZhangjieLayer::*)(), kStyleTable.size()> kStyleCallbacks{
    &ZhangjieLayer::yanMenu,  &ZhangjieLayer::liuMenu, &ZhangjieLayer::ouMenu,
    &ZhangjieLayer::zhaoMenu, &ZhangjieLayer::chuMenu, &ZhangjieLayer::huaiMenu,
};

engine::Size winSize() { return engine::Director::instance().getWinSize(); }

engine::Vec2 centre() { return {winSize().width / 2, winSize().height / 2}; }

}  // namespace

ZhangjieLayer::ZhangjieLayer() {
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kTouchPriority);
    setTouchEnabled(true);
    // Registers at construction, ahead of the menus that the init methods create later with the
    // same priority. Building those menus first would change who is served first.
    registerWithTouchDispatcher();
    init();
}

bool ZhangjieLayer::init() { return Layer::init(); }

void ZhangjieLayer::onExit() {
    // Pairs with the registration in the constructor. After a cancel this is the second removal of
    // the same layer.
    unregisterWithTouchDispatcher();
    Layer::onExit();
}

bool ZhangjieLayer::touchBegan(engine::Touch*) { return true; }

// Gives a zero size while there is no board: before initMenu, after cancleMenu, and in the puzzle
// version, which never makes one. Layout code therefore calls initMenu first.
engine::Size ZhangjieLayer::boardSize() const {
    return boardSprite ? boardSprite->getContentSize() : engine::Size{};
}

void ZhangjieLayer::addDimLayer(std::uint8_t alpha) {
    dimLayer = engine::LayerColor::create({0, 0, 0, alpha}, winSize().width, winSize().height);
    // Z order 0 keeps the shade under the board at 1 and the buttons at 10, even though initZJMenu
    // adds it after the board.
    addChild(dimLayer, 0);
}

void ZhangjieLayer::addCancelButton(engine::Vec2 position) {
    engine::Menu* menu = engine::Menu::create(
        engine::MenuItemImage::create(kCancelUp, kCancelDown, this, &ZhangjieLayer::cancleMenu));
    menu->setPosition(position);
    menu->setTouchPriority(kTouchPriority);
    addChild(menu, kButtonsZ);
}

void ZhangjieLayer::initMenu() {
    boardSprite = engine::Sprite::create("Menus/zhangjieMenu.png");
    boardSprite->setPosition(centre());
    addChild(boardSprite, kBoardZ);
    const engine::Size board = boardSize();
    // Puts the button 10 units inside the board's top right corner: an 800 by 600 board centred at
    // (512, 384) gives (902, 674).
    addCancelButton({centre().x + board.width / 2 - 10, centre().y + board.height / 2 - 10});
}

void ZhangjieLayer::initZJMenu() {
    initMenu();
    addDimLayer(100);
    const engine::Size board = boardSize();

    engine::Sprite* title = engine::Sprite::create("Menus/title.png");
    title->setPosition(centre().x, centre().y + board.height / 2 - 55);
    addChild(title, kBoardZ);

    std::vector<engine::MenuItem*> rows[3];
    for (std::size_t i = 0; i < kStyleTable.size(); ++i) {
        const StyleIdentity& style = kStyleTable[i];
        // Three styles go to a row: indices 0 to 2 fill the first, 3 to 5 the second, so zhao at
        // index 3 opens the second. The callbacks are read with the same index and must follow the
        // table's order.
        rows[i / 3].push_back(engine::MenuItemImage::create(
            std::string(style.buttonUp), std::string(style.buttonDown), this, kStyleCallbacks[i]));
    }
    // The tracing button is not in the style table and is added by hand, alone in the last row.
    rows[2].push_back(engine::MenuItemImage::create(std::string(kTracingButtonUp),
                                                    std::string(kTracingButtonDown), this,
                                                    &ZhangjieLayer::firstMenu));
    constexpr float kRowY[3] = {100, 0, -100};
    for (int row = 0; row < 3; ++row) {
        engine::Menu* menu = engine::Menu::createWithArray(rows[row]);
        menu->alignItemsHorizontallyWithPadding(50);
        menu->setPosition(centre().x, centre().y + kRowY[row]);
        menu->setTouchPriority(kTouchPriority);
        addChild(menu, kButtonsZ);
    }

    engine::Label* hint =
        engine::Label::create("写法：书写时请将手指保持在字的笔画中央行驶", "", 24);
    hint->setColor({255, 0, 0});
    hint->setPosition(centre().x, centre().y - board.height / 2 + 55);
    addChild(hint, kButtonsZ);
}

void ZhangjieLayer::initJXMenu() {
    initMenu();
    const engine::Size board = boardSize();
    engine::Label* text = engine::Label::create(
        "这部分为架构的讲解，你可以点击每一个字的按钮，然后会听到讲解或者会看到字的书写演示，每个"
        "字讲解完或者书写完成之后，都会有一个提示--“可以来试写一下”，然后你就可以随意的进行书写了，"
        "体验一下刚才所讲以及演示的内容，领悟其中的道理",
        "", 30, {board.width - 100, board.height - 100}, engine::TextHAlignment::Center);
    text->setPosition(centre().x, centre().y - 50);
    addChild(text, kButtonsZ);
}

bool ZhangjieLayer::initPZMenu() {
    addDimLayer(150);
    // With no board to measure, the cancel button sits at fixed offsets from the centre: 365 to
    // the right, and 315 up on the iPad or 215 up elsewhere.
    const float lift = deviceProfile() == engine::DeviceProfile::iPad ? 50.0f : -50.0f;
    addCancelButton({centre().x + 265 + 100, centre().y + 265 + lift});
    pinZiAnimation();
    return true;
}

void ZhangjieLayer::pinZiAnimation() {
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("PinziGame/pin.plist");
    engine::Sprite* sprite = engine::Sprite::createWithSpriteFrameName("pin1.png");
    engine::Animation* animation = engine::Animation::create();
    for (int i = 1; i <= 4; ++i)
        animation->addSpriteFrameWithName("pin" + std::to_string(i) + ".png");
    // Four frames of one second each make a 4 s loop.
    animation->setDelayPerUnit(1.0f);
    animation->setRestoreOriginalFrame(false);
    sprite->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    sprite->setPosition(centre().x, centre().y + 50);
    addChild(sprite, kButtonsZ);
}

void ZhangjieLayer::cancleMenu() {
    // This runs inside the cancel button's own callback: keep the layer (and
    // so the button's target) alive until the call returns.
    engine::RefPtr<ZhangjieLayer> keep(this);
    // Both pointers are cleared because the children they point to are about to be removed;
    // boardSize tests boardSprite for null before using it.
    boardSprite = nullptr;
    dimLayer = nullptr;
    removeAllChildren(true);
    setTouchEnabled(false);
    // The layer is emptied here but not detached from its parent, so it has to leave the
    // dispatcher, or it would go on claiming touches with nothing on show.
    unregisterWithTouchDispatcher();
}

void ZhangjieLayer::firstMenu() {
    // Tracing needs no tile map, so this skips openCalligraphy and its checks and stores the
    // choice itself, before the scene is built.
    GameManage::getInstence()->selectedStyle = kTracingSelectedStyle;
    engine::Director::instance().replaceScene(MainGameScene::scene());
}

// A style whose map cannot be used leaves the menu up and starts nothing
// (openCalligraphy has said why).
void ZhangjieLayer::yanMenu() { openCalligraphy(kStyleTable[0].selectedStyle); }
// Each handler's row index must match its place in kStyleCallbacks, or a button would open a style
// other than the one pictured.
void ZhangjieLayer::liuMenu() { openCalligraphy(kStyleTable[1].selectedStyle); }
void ZhangjieLayer::ouMenu() { openCalligraphy(kStyleTable[2].selectedStyle); }
void ZhangjieLayer::zhaoMenu() { openCalligraphy(kStyleTable[3].selectedStyle); }
void ZhangjieLayer::chuMenu() { openCalligraphy(kStyleTable[4].selectedStyle); }
void ZhangjieLayer::huaiMenu() { openCalligraphy(kStyleTable[5].selectedStyle); }
