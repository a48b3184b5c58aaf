#include "screens/tracing/MainGameScene.h"

#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "app/SceneManager.h"
#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "screens/tracing/CharacterTable.h"
#include "screens/writing/BrushStamping.h"

namespace {

engine::Size winSize() { return engine::Director::instance().getWinSize(); }

// The feedback picture by how far the chain got: the highest count of each
// row, for characters of 20 and of 35 checkpoints.
struct FeedbackRow {
    int upTo20;
    int upTo35;
    const char* picture;
};

constexpr FeedbackRow feedbackTable[] = {
    {0, 0, "MainGame/w0.png"},   {9, 19, "MainGame/w1.png"},  {12, 24, "MainGame/w2.png"},
    {19, 34, "MainGame/w3.png"}, {20, 35, "MainGame/w5.png"},
};

// After these characters arrive (by their index) the clock waits 3 s.
constexpr int delayedClockIndexes[] = {4, 9, 15};
constexpr float kClockDelay = 3.0f;

// Characters with 35 checkpoints walk the chain on past checkpoint 19.
bool hasFullChain(int index) { return checkpointCountForIndex(index) > 20; }

int lastCheckpoint(int index) { return checkpointCountForIndex(index) - 1; }

}  // namespace

MainGameScene* MainGameScene::create() { return engine::createNode<MainGameScene>(); }

engine::Scene* MainGameScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    MainGameScene* layer = create();
    if (layer) scene->addChild(layer);
    return scene;
}

bool MainGameScene::init() {
    if (!Layer::init()) return false;
    firstStartPending = true;
    playFrameMusic();
    addStartOverlay();
    addStartAndPauseButtons();
    backgroundDrag();
    brushFunction();
    groundImageAndBtn();
    addSoundTogglesAndBackButton();
    addClock();
    passedCount = 0;
    thumbnailSlot = 1;
    return true;
}

void MainGameScene::brushFunction() {
    canvas = createBrushCanvas(this);
    brush = createBrush(stampingRow(StampingScreen::Tracing));
}

void MainGameScene::groundImageAndBtn() {
    const engine::Size win = winSize();
    pageBackground = engine::Sprite::create("MainGame/mainBg5.png");
    pageBackground->setPosition(win.width / 2, win.height / 2);
    addChild(pageBackground, -1);

    // The mat is laid before the first character arrives: at the same
    // z-order the later arrival is drawn on top, and the mat is opaque, so a
    // character added before it would be hidden (characters 2 to 20 always
    // arrive after it).
    writingMat = engine::Sprite::create("MainGame/matts.png");
    writingMat->setPosition(win.width / 2, win.height / 2);
    addChild(writingMat, -1);

    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("MainGame/words.plist");
    initWithWordSprite();

    thumbnailPanel = engine::NineSliceSprite::create("MainGame/empty.png");
    thumbnailPanel->setPreferredSize({125, 378});
    thumbnailPanel->setPosition(win.width / 2 - 387, win.height / 2);
    pageBackground->addChild(thumbnailPanel, 0);

    engine::MenuItemImage* finish =
        engine::MenuItemImage::create("MainGame/finish_btn_1.png", "MainGame/finish_btn_2.png",
                                      this, &MainGameScene::finishWriteBtn);
    finishMenu = engine::Menu::create(finish);
    finishMenu->setPosition(win.width / 2 + 410, win.height / 2 - 170);
    addChild(finishMenu, 0);

    engine::MenuItemImage* help = engine::MenuItemImage::create(
        "MainGame/help_btn_1.png", "MainGame/help_btn_2.png", static_cast<WritingFrame*>(this),
        &WritingFrame::invokeTheHelpButton);
    engine::Menu* helpMenu = engine::Menu::create(help);
    helpMenu->setPosition(win.width / 2 + 420, win.height / 2 - 60);
    addChild(helpMenu, 0);
}

void MainGameScene::initWithWordSprite() {
    const engine::Size win = winSize();
    for (int i = 0; i < kWordCount; ++i) {
        wordSprites[i] = engine::Sprite::createWithSpriteFrameName(characterTable[i].frameName);
        wordSprites[i]->setPosition(win.width / 2, win.height / 2);
        wordSprites[i]->setColor(engine::Color3B::black());
    }
    wordIndex = 0;
    timeLeft = characterTable[0].timeLimit;
    loadCheckpoints(0);
    countNumber(0);
    addChild(wordSprites[0].get(), -1);
}

void MainGameScene::loadCheckpoints(int index) {
    const engine::Size win = winSize();
    const double centreX = static_cast<double>(win.width) / 2;
    const double centreY = static_cast<double>(win.height) / 2;
    const CharacterEntry& entry = characterTable[index];
    for (int k = 0; k < checkpointCountForIndex(index); ++k) {
        checkpoints[k] = {static_cast<float>(centreX + entry.offsets[k][0]),
                          static_cast<float>(centreY + entry.offsets[k][1])};
    }
}

int MainGameScene::checkpointTolerance() {
    return engine::currentDeviceProfile() == engine::DeviceProfile::iPad ? 10 : 15;
}

void MainGameScene::touchesMoved(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    const engine::Touch* touch = touches.front();
    hasDrawn = true;
    if (canvas && brush && writingMat) {
        stampBrush(stampingRow(StampingScreen::Tracing), *canvas, *brush, *writingMat,
                   touch->getLocation(), touch->getPreviousLocation());
    }
    walkCheckpointChain(touch->getLocation());
}

// Flags can only rise in writing order: checkpoint k counts when it is hit
// while checkpoint k - 1 is already passed, so the raised flags always form
// one unbroken run from checkpoint 0 and the last flag means "all of them".
void MainGameScene::walkCheckpointChain(engine::Vec2 location) {
    const int tolerance = checkpointTolerance();
    auto hit = [&](int k) {
        // Checkpoint 9 sits where strokes cross; it gets a wider square.
        const int t = k == 9 ? tolerance + 10 : tolerance;
        return std::abs(static_cast<int>(location.x - checkpoints[k].x)) <= t &&
               std::abs(static_cast<int>(location.y - checkpoints[k].y)) <= t;
    };
    auto walk = [&](int from, int to) {
        for (int k = from; k < to; ++k) {
            if (!hit(k)) continue;
            chainFlags[k] = k == 0 ? 1 : (chainFlags[k - 1] == 1 ? 1 : 0);
        }
        int count = 0;
        for (int k = 0; k < to; ++k) count += chainFlags[k];
        return count;
    };
    chainCount = walk(0, 20);
    if (hasFullChain(wordIndex)) chainCount = walk(20, kCheckpointSlots);
}

void MainGameScene::replaceWord() {
    const int i = wordIndex;
    reminderWord(i);
    countNumber(i);
    if (i >= 1 && i < kWordCount) {
        removeChild(wordSprites[i - 1].get());
        addChild(wordSprites[i].get(), -1);
        wordSprites[i]->runAction(engine::FadeIn::create(2.0f));
        timeLimit = characterTable[i].timeLimit;
        loadCheckpoints(i);
    }
    if (timeLeft >= 0) timeLeft = timeLimit;
}

void MainGameScene::showFeedback() {
    const bool full = hasFullChain(wordIndex);
    for (const FeedbackRow& row : feedbackTable) {
        if (chainCount > (full ? row.upTo35 : row.upTo20)) continue;
        const engine::Size win = winSize();
        engine::Sprite* feedback = engine::Sprite::create(row.picture);
        feedback->setPosition(win.width / 2, win.height / 2 + 80);
        addChild(feedback, 3);
        feedback->runAction(engine::Sequence::create(engine::DelayTime::create(2.5f),
                                                     engine::RemoveSelf::create()));
        return;
    }
}

engine::Sprite* MainGameScene::makeThumbnail() {
    if (!canvas || !writingMat) return nullptr;
    char key[64];
    std::snprintf(key, sizeof key, "IMG%d%02d%02d%02d%02d%02d.jpg", year, month, day, hour, minute,
                  second);
    engine::Texture* page = engine::TextureCache::instance().addImage(canvas->newImage(true), key);
    if (!page) return nullptr;
    const engine::Size win = winSize();
    const engine::Size mat = writingMat->getContentSize();
    engine::Sprite* thumbnail = engine::Sprite::createWithTexture(
        page, {(win.width - mat.width) / 2, (win.height - mat.height) / 2, mat.width, mat.height});
    thumbnail->setPosition(win.width / 2, win.height / 2);
    addChild(thumbnail, 0);
    return thumbnail;
}

// The panel's position is read in the page background's space and used as a
// screen position: the two coincide because the background is W x H.
void MainGameScene::sendThumbnailToPanel(engine::Sprite* thumbnail, bool passed) {
    const engine::Vec2 panel = thumbnailPanel->getPosition();
    const engine::Size size = thumbnailPanel->getContentSize();
    const float s = static_cast<float>(thumbnailSlot);
    const float top = panel.y + size.height / 2;
    engine::Vec2 target, badge;
    const float y1 = top - 38 * s + 20;
    if (y1 > panel.y - size.height / 2) {
        target = {panel.x - size.width / 2 + 30, y1};
        badge = {panel.x - size.width / 2 + 50, y1};
    } else {
        const float y2 = top - (38 * s - 380) + 20;
        target = {panel.x + size.width / 2 - 40, y2};
        badge = {panel.x + size.width / 2 - 20, y2};
    }
    if (thumbnail) {
        thumbnail->runAction(engine::Spawn::create(engine::ScaleBy::create(2.0f, 0.06f),
                                                   engine::MoveTo::create(2.0f, target)));
    }
    if (!passed) return;
    engine::Sprite* good = engine::Sprite::create("MainGame/goodWord.png");
    good->setPosition(badge);
    good->runAction(
        engine::Spawn::create(engine::Blink::create(2.0f, 10), engine::FadeIn::create(2.0f)));
    addChild(good, 1);
}

void MainGameScene::finishWriteBtn() {
    // Once the 20th character is judged nothing is left to finish (see
    // WritingFrame::allWordsFinished).
    if (allWordsFinished()) return;
    engine::TextureCache::instance().removeAllTextures();
    setTouchEnabled(true);
    if (hasDrawn) showFeedback();
    if (SceneManager::getInstence()->effectsOn) {
        engine::AudioEngine::instance().playEffect("Music/finish.mp3");
    } else {
        engine::AudioEngine::instance().stopAllEffects();
    }
    if (!hasDrawn && timeLeft != 0) return;

    setTouchEnabled(true);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;

    engine::Sprite* thumbnail = makeThumbnail();
    const bool passed = chainFlags[lastCheckpoint(wordIndex)] == 1;
    sendThumbnailToPanel(thumbnail, passed);
    if (passed) {
        showFirework();
        ++passedCount;
    }
    chainFlags.fill(0);
    chainCount = 0;
    ++thumbnailSlot;
    if (canvas) canvas->clear(0, 0, 0, 0);

    ++wordIndex;
    replaceWord();
    hasDrawn = false;
    timeLeft = timeLimit;
    showTimeLeft();
    restartClock();
    setTouchEnabled(false);
    unschedule(&WritingFrame::updateTime);
}

void MainGameScene::restartClock() {
    if (wordIndex == kWordCount) return;
    for (int index : delayedClockIndexes) {
        if (index == wordIndex) {
            scheduleOnce(&WritingFrame::countDown, kClockDelay);
            return;
        }
    }
    countDown();
}
