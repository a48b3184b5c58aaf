/*
 * Drives the whole screen from one action sequence started during init: the fades and the wait run
 * in order, and the closing callback swaps in a newly built main menu scene.
 */
#include "screens/menu/SplashScene.h"

#include "engine/action/Composite.h"
#include "engine/action/Instant.h"
#include "engine/action/Tween.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Sprite.h"
#include "screens/menu/MainView.h"

SplashScene* SplashScene::create() { return engine::createNode<SplashScene>(); }

bool SplashScene::init() {
    if (!Layer::init()) return false;
    loadLogo();
    return true;
}

void SplashScene::loadLogo() {
    const engine::Size win = engine::Director::instance().getWinSize();
    engine::Sprite* logo = engine::Sprite::create("AndroidImg/Default-568h@2x.png");
    logo->setPosition(win.width / 2, win.height / 2);
    addChild(logo, 0);
    // Makes the picture invisible before the sequence runs, so it cannot show at full strength
    // ahead of the fade-in's first step.
    logo->setOpacity(0);
    logo->runAction(
        engine::Sequence::create(engine::FadeIn::create(0.8f), engine::DelayTime::create(3.0f),
                                 engine::FadeOut::create(0.8f),
                                 engine::CallFunc::create(this, &SplashScene::enterMainView)));
}

void SplashScene::enterMainView() { engine::Director::instance().replaceScene(MainView::scene()); }
