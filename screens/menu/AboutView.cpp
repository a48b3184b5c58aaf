/*
 * Sets up a page that runs itself after init: a background at z order 0, a slide sprite at 2 and
 * the back menu at 3. The picture atlas is loaded before xuanchuanAnimation asks for frames by
 * name, and that order has to stay. A repeating action then changes the slides with no timer or
 * state in this class, until the button's callback fades to a new main menu.
 */
#include "screens/menu/AboutView.h"

#include <string>

#include "engine/action/Animate.h"
#include "engine/action/Composite.h"
#include "engine/render/SpriteFrame.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "screens/menu/MainView.h"

namespace {

constexpr int kSlides = 5;
constexpr float kSlideSeconds = 8.0f;

engine::Vec2 centre() {
    const engine::Size win = engine::Director::instance().getWinSize();
    return {win.width / 2, win.height / 2};
}

}  // namespace

AboutView* AboutView::create() { return engine::createNode<AboutView>(); }

engine::Scene* AboutView::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}

// Tied to the layer's destruction, not to the button press: backToMain has already built the next
// menu while this page was still alive.
AboutView::~AboutView() { engine::Director::instance().purgeCachedData(); }

bool AboutView::init() {
    if (!Layer::init()) return false;
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("AboutUs/xuan.plist");

    engine::MenuItemImage* back = engine::MenuItemImage::create(
        "MainGame/back_up.png", "MainGame/back_down.png", this, &AboutView::backToMain);
    back->setOpacity(150);
    engine::Menu* menu = engine::Menu::create(back);
    // Offsets count from the window's centre, so in a 1024 by 768 window the button lands at (47,
    // 119).
    menu->setPosition(centre().x - 465, centre().y - 265);
    addChild(menu, 3);

    engine::Sprite* background = engine::Sprite::create("comFiles/quanBg.png");
    background->setPosition(centre());
    addChild(background, 0);

    xuanchuanAnimation();

    setTouchMode(engine::TouchMode::OneByOne);
    setTouchEnabled(true);
    return true;
}

void AboutView::xuanchuanAnimation() {
    engine::Sprite* slide = engine::Sprite::createWithSpriteFrameName("xuan1.png");
    engine::Animation* animation = engine::Animation::create();
    for (int i = 1; i <= kSlides; ++i) {
        animation->addSpriteFrameWithName("xuan" + std::to_string(i) + ".png");
    }
    // Five pictures of 8 s each make a 40 s round before xuan1.png comes up again.
    animation->setDelayPerUnit(kSlideSeconds);
    animation->setRestoreOriginalFrame(false);
    slide->runAction(engine::RepeatForever::create(engine::Animate::create(animation)));
    slide->setPosition(centre());
    addChild(slide, 2);
}

void AboutView::backToMain() {
    engine::Director::instance().replaceScene(
        engine::TransitionFade::create(1.5f, MainView::scene()));
}

void AboutView::registerWithTouchDispatcher() {
    // After every menu, and not swallowing: the page only keeps touches from
    // reaching anything that is not its own.
    engine::Director::instance().getTouchDispatcher().addTargetedDelegate(this, kTouchPriority,
                                                                          false);
}

bool AboutView::touchBegan(engine::Touch*) { return true; }
