/*
 * Builds the menu screen and keeps its fish moving through a ring of one-shot timers.
 * rightAnimate, leftAnimate and bottomAnimate each hand fishTurn a sprite, a frame prefix and the
 * next method of the ring, so just one step is pending at a time. The music is settled once, at
 * the end of init. Three buttons replace the running scene, while the writing button lays the
 * chapter menu over this layer, which lives on beneath it.
 */
#include "screens/menu/MainView.h"

#include <string>
#include <vector>

#include "app/state/SceneManager.h"
#include "engine/action/Animate.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/SpriteFrame.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Transition.h"
#include "screens/lessons/JiagouLayer.h"
#include "screens/menu/AboutView.h"
#include "screens/menu/ZhangjieLayer.h"
#include "screens/puzzle/PinziScene.h"

namespace {

constexpr const char* kFishAtlas = "StartView/yu.plist";
constexpr const char* kMenuMusic = "Music/backGroundMusic.mp3";
constexpr float kFishStep = 2.0f;
constexpr float kFishFrameDelay = 0.2f;
constexpr int kChapterMenuZ = 1000;

struct MainButton {
    const char* up;
    const char* down;
    void (MainView::*action)();
};

// One row makes one button, in this order, and initButtons takes up a new row without change. The
// handlers have to be public members, since the table stands outside the class.
constexpr MainButton kButtons[] = {
    {"comFiles/xieziUp.png", "comFiles/xieziDown.png", &MainView::goToGame},
    {"comFiles/jiangjieUp.png", "comFiles/jiangjieDown.png", &MainView::jiagouJiaoxue},
    {"comFiles/jianghuUp.png", "comFiles/jianghuDown.png", &MainView::pinziGame},
    {"comFiles/aboutUp.png", "comFiles/aboutDown.png", &MainView::goToAbout},
};

engine::Vec2 centre() {
    const engine::Size win = engine::Director::instance().getWinSize();
    return {win.width / 2, win.height / 2};
}

}  // namespace

MainView* MainView::create() { return engine::createNode<MainView>(); }

engine::Scene* MainView::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}

MainView::~MainView() {
    // The menu is rebuilt from files on every return: give its textures back
    // rather than keep them for the next visit.
    engine::Director::instance().purgeCachedData();
}

bool MainView::init() {
    if (!Layer::init()) return false;
    initButtons();
    engine::Sprite* background = engine::Sprite::create("comFiles/quanBg.png");
    background->setPosition(centre());
    addChild(background, 0);
    initFish();
    // Starts the ring: the right fish moves at about 0.1 s, the left at 2.1 s, the bottom one at
    // 4.1 s, and the right again at 6.1 s.
    scheduleOnce(&MainView::rightAnimate, 0.1f);
    decideMusic();
    return true;
}

void MainView::initButtons() {
    std::vector<engine::MenuItem*> items;
    for (const MainButton& button : kButtons) {
        engine::MenuItemImage* item =
            engine::MenuItemImage::create(button.up, button.down, this, button.action);
        item->setScale(0.6f);
        items.push_back(item);
    }
    engine::Menu* menu = engine::Menu::createWithArray(items);
    menu->setPosition(centre().x, 60);
    menu->alignItemsHorizontallyWithPadding(20);
    addChild(menu, 2);
}

void MainView::initFish() {
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(kFishAtlas);
    leftFish_ = engine::Sprite::createWithSpriteFrameName("leftYu1.png");
    rightFish_ = engine::Sprite::createWithSpriteFrameName("rightYu1.png");
    bottomFish_ = engine::Sprite::createWithSpriteFrameName("bottomYu1.png");
    // Where each fish swims is carried by its frames; the sprites never move.
    for (engine::Sprite* fish : {leftFish_, rightFish_, bottomFish_}) {
        // The fish share z order 0 with the background, so init must add the background first. The
        // first fishTurn lifts them to 1 and 2.
        addChild(fish, 0);
        fish->setPosition(centre());
    }
}

// With the switch on, volume and musicToggleState are set and the track is requested even if music
// is already playing; only the preload depends on that. The other branches leave both settings
// alone.
void MainView::decideMusic() {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    SceneManager* sound = SceneManager::getInstence();
    const bool playing = audio.isBackgroundMusicPlaying();
    if (sound->musicOn) {
        audio.setBackgroundMusicVolume(1.0f);
        sound->musicToggleState = true;
        if (!playing) audio.preloadBackgroundMusic(kMenuMusic);
        audio.playBackgroundMusic(kMenuMusic, true);
    } else if (playing) {
        audio.playBackgroundMusic(kMenuMusic, true);
    } else {
        audio.pauseBackgroundMusic();
    }
}

void MainView::fishTurn(engine::Sprite* fish, const std::string& framePrefix,
                        void (MainView::*next)(float)) {
    // The fish whose turn it is swims above the other two.
    for (engine::Sprite* each : {leftFish_, rightFish_, bottomFish_}) {
        each->setZOrder(each == fish ? 2 : 1);
    }
    // Loaded again on each turn, so the frame lookups below do not rest on initFish's load still
    // being cached. A screen that was left, such as AboutView, purges cached data when it is
    // destroyed, which can happen after this menu was built.
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile(kFishAtlas);
    engine::Animation* animation = engine::Animation::create();
    for (int i = 1; i <= 4; ++i) {
        animation->addSpriteFrameWithName(framePrefix + std::to_string(i) + ".png");
    }
    // Four frames of 0.2 s take 0.8 s, which leaves the fish still for 1.2 s of its 2 s turn. A
    // longer animation must stay within kFishStep, or two fish would swim at once.
    animation->setDelayPerUnit(kFishFrameDelay);
    animation->setRestoreOriginalFrame(true);
    fish->runAction(engine::Animate::create(animation));
    scheduleOnce(next, kFishStep);
}

void MainView::rightAnimate(float) { fishTurn(rightFish_, "rightYu", &MainView::leftAnimate); }

void MainView::leftAnimate(float) { fishTurn(leftFish_, "leftYu", &MainView::bottomAnimate); }

void MainView::bottomAnimate(float) { fishTurn(bottomFish_, "bottomYu", &MainView::rightAnimate); }

void MainView::goToGame() {
    // Added first, then built: its menus register after its blocking handler
    // and so are served before it.
    ZhangjieLayer* chapterMenu = new ZhangjieLayer();
    addChild(chapterMenu, kChapterMenuZ);
    // Gives up the reference that came from new. addChild has taken one for the parent, so the
    // pointer is still good for initZJMenu; releasing before addChild would destroy the layer.
    chapterMenu->release();
    chapterMenu->initZJMenu();
}

void MainView::jiagouJiaoxue() { engine::Director::instance().replaceScene(JiagouLayer::scene()); }

void MainView::pinziGame() { engine::Director::instance().replaceScene(PinziScene::scene()); }

void MainView::goToAbout() {
    engine::Director::instance().replaceScene(
        engine::TransitionCentreReveal::create(1.0f, AboutView::scene()));
}
