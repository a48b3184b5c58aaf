/*
 * Builds a results overlay that claims touches, offers home and restart buttons and shows one of
 * two outcomes. Creation sets up the shadow, the buttons and a firework timer before the outcome
 * is known; the caller then picks a star method or scoreFailureState. The star methods share one
 * path, from panel to stars to rabbit, and differ only in the star count. The failure path undoes
 * part of the common setup by stopping the fireworks and removing a success panel if there is one.
 * Both buttons bring the sound settings in SceneManager up to date before they change the scene.
 */
#include "screens/results/ScoreView.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/state/GameManage.h"
#include "app/state/SceneManager.h"
#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteFrame.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Transition.h"
#include "screens/menu/MainView.h"
#include "screens/menu/StyleMap.h"
#include "screens/menu/StyleTable.h"
#include "screens/menu/ZhangjieLayer.h"
#include "screens/tracing/MainGameScene.h"

namespace {

engine::Size winSize() { return engine::Director::instance().getWinSize(); }

engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }

// Frames `pattern` % 1 .. % last of an atlas already in the frame cache.
engine::Animation* framesAnimation(const char* pattern, int last, float delayPerFrame) {
    // The atlas has to be loaded first, since frames are looked up by name alone. Four frames at
    // 0.125 seconds make a run of 0.5 seconds. Because the original frame is not restored, an
    // animation played once rests on its last picture.
    engine::Animation* animation = engine::Animation::create();
    for (int i = 1; i <= last; ++i) {
        char name[48];
        std::snprintf(name, sizeof name, pattern, i);
        animation->addSpriteFrameWithName(name);
    }
    animation->setDelayPerUnit(delayPerFrame);
    animation->setRestoreOriginalFrame(false);
    return animation;
}

engine::Sprite* spriteAt(const char* picture, float x, float y) {
    engine::Sprite* sprite = engine::Sprite::create(picture);
    sprite->setPosition(x, y);
    return sprite;
}

// Button sounds: played while effects are on, otherwise effects are held.
void playButtonSound() {
    // With effects off this does more than stay silent: it also pauses the effects that are
    // already playing.
    if (SceneManager::getInstence()->effectsOn) {
        audio().playEffect("Music/startGame.mp3");
    } else {
        audio().pauseAllEffects();
    }
}

}  // namespace

ScoreView* ScoreView::create() { return engine::createNode<ScoreView>(); }

bool ScoreView::init() {
    if (!Layer::init()) return false;
    // Mode and priority are in place before touches are switched on.
    setTouchMode(engine::TouchMode::OneByOne);
    setTouchPriority(kBlockingPriority);
    setTouchEnabled(true);
    initScoreBg();
    initMenu();
    return true;
}

// Claims each touch offered to the layer without acting on it; the buttons get theirs through the
// menu's own priority.
bool ScoreView::touchBegan(engine::Touch*) { return true; }

void ScoreView::initScoreBg() {
    const engine::Size win = winSize();
    engine::NineSliceSprite* shadow = engine::NineSliceSprite::create("ScoreView/shadow.png");
    shadow->setPreferredSize(win);
    shadow->setPosition(win.width / 2, win.height / 2);
    addChild(shadow, 0);
    // The first burst comes after 0.1 seconds and further ones a second apart. The delay lets a
    // scoreFailureState call made right after creation cancel the timer before anything is fired.
    schedule(&ScoreView::fireWorks, 1.0f, kFireworkRepeats, 0.1f);
}

void ScoreView::initMenu() {
    const engine::Size win = winSize();
    engine::MenuItemImage* backHome = engine::MenuItemImage::create(
        "ScoreView/button/backHome_up.png", "ScoreView/button/backHome_down.png", this,
        &ScoreView::backToMainView);
    engine::MenuItemImage* restart = engine::MenuItemImage::create(
        "ScoreView/button/reStart_up.png", "ScoreView/button/reStart_down.png", this,
        &ScoreView::reStartGame);
    engine::Menu* menu = engine::Menu::create(backHome, restart);
    menu->setPosition(win.width / 2, win.height / 2 - 230);
    menu->alignItemsHorizontallyWithPadding(5);
    // The layer claims whatever touch it is offered, so the menu depends on a priority of its own
    // to be asked first.
    menu->setTouchPriority(kMenuPriority);
    addChild(menu, 30);
}

void ScoreView::fireWorks() {
    audio().playEffect("Music/Fireworks.mp3");
    engine::ParticleSystem* burst =
        engine::ParticleSystem::create("ScoreView/success/ExplodingRing.plist");
    // Drawn into separate variables because C++ leaves the evaluation order of function arguments
    // open; this way a given seed always yields x, y and scale in the same order.
    const long r1 = lrand48();
    const long r2 = lrand48();
    const long r3 = lrand48();
    // lrand48 is never negative, so x falls in 50 to 1009 and y in 50 to 689; a draw of 1000 for x
    // gives 1000 % 960 + 50 = 90. The scale runs from 0.3 to 1.29.
    burst->setPosition(static_cast<float>(50 + r1 % 960), static_cast<float>(50 + r2 % 640));
    burst->setScale(0.3f + static_cast<float>(r3 % 100) * 0.01f);
    addChild(burst, 0);
}

void ScoreView::scoreStar5() {
    initSuccessLayer();
    starScoreCount(5);
    rabbitJump();
}

void ScoreView::scoreStar4() {
    initSuccessLayer();
    starScoreCount(4);
    rabbitJump();
}

void ScoreView::scoreStar3() {
    initSuccessLayer();
    starScoreCount(3);
    rabbitJump();
}

// Builds the part that is the same for three, four and five stars. The panel is kept in
// successPanel so that scoreFailureState can remove it; the title and decorations are placed from
// its height, so it has to be created first.
void ScoreView::initSuccessLayer() {
    const engine::Size win = winSize();
    successPanel = spriteAt("ScoreView/scoreBgS.png", win.width / 2, win.height / 2);
    addChild(successPanel.get(), 0);
    const float panelHeight = successPanel->getContentSize().height;

    const float fx = win.width / 2;
    // For a panel 500 high this is 200 above the centre, near the panel's upper edge.
    const float fy = win.height / 2 + panelHeight / 2.5f;
    addChild(spriteAt("ScoreView/success/finish.png", fx, fy), 3);
    addChild(spriteAt("ScoreView/success/manyStar.png", fx, fy), 3);

    using namespace engine;
    // The three stars loop over 5, 9 and 13 seconds, so they drift out of step instead of pulsing
    // together. In each loop RotateTo turns to a fixed 180 degrees and RotateBy adds the other
    // half turn.
    Sprite* red = spriteAt("ScoreView/success/redStar.png", fx - 130, fy + 55);
    red->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(1, 180), RotateBy::create(1, 180),
                         ScaleTo::create(1, 1.5f), ScaleTo::create(2, 1.0f))));
    addChild(red, 3);
    Sprite* green = spriteAt("ScoreView/success/greenStar.png", fx + 100, fy - 15);
    green->runAction(RepeatForever::create(
        Sequence::create(ScaleTo::create(2, 1.5f), ScaleTo::create(3, 0.5f),
                         RotateTo::create(2, 180), RotateBy::create(2, 180))));
    addChild(green, 3);
    Sprite* blue = spriteAt("ScoreView/success/blueStar.png", fx - 100, fy - 50);
    blue->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(3, 180), ScaleTo::create(3, 1.5f),
                         RotateBy::create(3, 180), ScaleTo::create(4, 0.5f))));
    addChild(blue, 3);

    // Must come before the sprite and the animation below, which both find their frames by name in
    // the cache.
    SpriteFrameCache::instance().addSpriteFramesWithFile("ScoreView/success/light.plist");
    Sprite* light = Sprite::createWithSpriteFrameName("light0001.png");
    const bool iPad = currentDeviceProfile() == DeviceProfile::iPad;
    // The iPad uses a fixed offset of 310; elsewhere the height follows the panel. At depth 2 the
    // light lies over the panel but behind the title and stars at 3.
    light->setPosition(win.width / 2,
                       iPad ? win.height / 2 + 310 : win.height / 2 + panelHeight / 2.1f);
    addChild(light, 2);
    light->runAction(
        RepeatForever::create(Animate::create(framesAnimation("light%04d.png", 4, 0.125f))));
}

void ScoreView::starScoreCount(int n) {
    static constexpr float kAnimationDelay[5] = {0, 0.5f, 0.8f, 1.1f, 1.4f};
    const engine::Size win = winSize();
    for (int k = 0; k < 5; ++k) {
        addChild(spriteAt("ScoreView/star_down.png", win.width / 2 - 250 + 125.0f * k,
                          win.height / 2 + 18),
                 0);
    }
    // The bound of 5 keeps i inside kAnimationDelay; with n at zero or below only the empty slots
    // appear and lastStar is left untouched.
    for (int i = 0; i < n && i < 5; ++i) {
        engine::SpriteFrameCache::instance().addSpriteFramesWithFile(
            "ScoreView/success/starAnimination.plist");
        lastStar = engine::Sprite::createWithSpriteFrameName("star0001.png");
        lastStar->setPosition(win.width / 2 - 250 + 125.0f * i, win.height / 2 + 10);
        lastStar->setScale(0.7f);
        engine::Animate* shine = engine::Animate::create(framesAnimation("star%04d.png", 4, 0.1f));
        // The first star has no delay and runs its animation directly; the others show frame 1
        // until their wait is over.
        if (kAnimationDelay[i] > 0) {
            lastStar->runAction(
                engine::Sequence::create(engine::DelayTime::create(kAnimationDelay[i]), shine));
        } else {
            lastStar->runAction(shine);
        }
        addChild(lastStar, 5);
    }
}

void ScoreView::rabbitJump() {
    audio().playEffect("Music/win.mp3");
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("ScoreView/RedRabbit.plist");
    engine::Sprite* rabbit = engine::Sprite::createWithSpriteFrameName("rabbit0001.png");
    rabbit->setPosition(winSize().width / 2 - 350, 180);
    rabbit->setScale(1.3f);
    addChild(rabbit, 3);
    // 23 frames at 0.08 seconds play once, in 1.84 seconds, and the rabbit then rests on the last
    // frame.
    rabbit->runAction(engine::Animate::create(framesAnimation("rabbit%04d.png", 23, 0.08f)));
}

void ScoreView::scoreFailureState() {
    // Paused rather than stopped, so that reStartGame can resume the music where it left off.
    audio().pauseBackgroundMusic();
    audio().playEffect("Music/fall.mp3");
    // The panel exists only if a star method ran before; resetting the pointer afterwards makes a
    // second call skip the removal.
    if (successPanel) {
        removeChild(successPanel.get());
        successPanel.reset();
    }
    // init started this timer for either outcome, so a failure has to end it here.
    unschedule(&ScoreView::fireWorks);

    const engine::Size win = winSize();
    addChild(spriteAt("ScoreView/failure.png", win.width / 2, win.height / 2), 0);
    engine::Sprite* comeOn = spriteAt("ScoreView/comeOn.png", win.width / 2, win.height / 2 - 100);
    comeOn->runAction(engine::RepeatForever::create(engine::Sequence::create(
        engine::ScaleTo::create(0.8f, 1.1f), engine::ScaleTo::create(0.8f, 1.0f))));
    addChild(comeOn, 1000);
    cryRabbitAction();
}

void ScoreView::cryRabbitAction() {
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("ScoreView/cryRabbit.plist");
    engine::Sprite* rabbit = engine::Sprite::createWithSpriteFrameName("cryrabbit0001.png");
    rabbit->setPosition(winSize().width / 2 + 380, 180);
    rabbit->setScale(0.8f);
    addChild(rabbit, 3);
    // Unlike the winning rabbit this one loops, every 0.4 seconds. The pattern holds three fixed
    // zeros, so it yields four-digit names only for frames 1 to 9.
    rabbit->runAction(engine::RepeatForever::create(
        engine::Animate::create(framesAnimation("cryrabbit000%d.png", 5, 0.08f))));
}

void ScoreView::reStartGame() {
    SceneManager* sound = SceneManager::getInstence();
    playButtonSound();
    // The toggle states are set from the actual settings, and music that scoreFailureState paused
    // resumes only if music is on.
    sound->effectsToggleState = sound->effectsOn;
    sound->musicToggleState = sound->musicOn;
    if (sound->musicToggleState) audio().resumeBackgroundMusic();
    audio().pauseAllEffects();

    // With no builder run, the layer shows nothing and only claims touches while the scene is
    // being changed. The parent holds its own reference, so the one from new is released.
    ZhangjieLayer* blocker = new ZhangjieLayer();
    addChild(blocker, 0);
    blocker->release();

    // Tracing has its own scene; any other value is handed to openCalligraphy as the style to
    // open.
    const std::int32_t style = GameManage::getInstence()->selectedStyle;
    if (style == kTracingSelectedStyle) {
        engine::Director::instance().replaceScene(MainGameScene::scene());
    } else {
        // A fresh map of the same style; a broken one leaves the child here.
        openCalligraphy(style);
    }
}

// Differs from reStartGame in the music: the toggle state is set to false whatever musicOn says,
// and paused music is not resumed here.
void ScoreView::backToMainView() {
    SceneManager* sound = SceneManager::getInstence();
    playButtonSound();
    sound->effectsToggleState = sound->effectsOn;
    audio().pauseAllEffects();
    sound->musicToggleState = false;
    // The main view is built at once and then faded in over one second.
    engine::Director::instance().replaceScene(
        engine::TransitionFade::create(1.0f, MainView::scene()));
}
