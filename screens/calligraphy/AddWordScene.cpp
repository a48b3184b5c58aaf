#include "screens/calligraphy/AddWordScene.h"

#include <cstdio>
#include <ctime>

#include "app/GameManage.h"
#include "app/SceneManager.h"
#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "screens/calligraphy/CheckpointGrading.h"
#include "screens/writing/BrushStamping.h"

int nextCheckpoint = 1;
int nextLayer = 1;

namespace {

engine::Size winSize() { return engine::Director::instance().getWinSize(); }

// Where the map's bottom-left corner lies relative to the screen centre: the
// zhao map is 434 x 428 units, the other five 530 x 530.
engine::Vec2 mapOriginFor(int selectedStyle) {
    const engine::Size win = winSize();
    if (selectedStyle == AddWordScene::kZhaoStyle) {
        return {win.width / 2 - 217, win.height / 2 - 214};
    }
    return {win.width / 2 - 265, win.height / 2 - 265};
}

float numberProperty(const engine::ValueMap& object, const char* key) {
    const auto found = object.find(key);
    return found == object.end() ? 0.0f : static_cast<float>(found->second.asNumber());
}

}  // namespace

AddWordScene* AddWordScene::create() { return engine::createNode<AddWordScene>(); }

engine::Scene* AddWordScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (!scene) return nullptr;
    AddWordScene* layer = create();
    if (layer) scene->addChild(layer, 0);
    return scene;
}

bool AddWordScene::init() {
    if (!Layer::init()) return false;
    mapOrigin = mapOriginFor(GameManage::getInstence()->selectedStyle);
    playFrameMusic();
    initTileData();
    nextLayer = 1;
    nextCheckpoint = 1;
    wordIndex = 0;
    timeLeft = kTimeLimit;
    timeLimit = kTimeLimit;
    hitCount = 0;
    perfectCount = 0;
    countNumber(0);
    firstStartPending = true;
    addStartOverlay();
    addStartAndPauseButtons();
    backgroundDrag();
    brushFunction();
    groundImageAndBtn();
    addSoundTogglesAndBackButton();
    addClock();
    thumbnailSlot = 1;
    return true;
}

// ---- the checkpoint model ------------------------------------------------------

void AddWordScene::initTileData() {
    tileMap = GameManage::getInstence()->styleTileMap;
    if (!tileMap) return;
    const engine::Size win = winSize();
    tileMap->setAnchorPoint({0.5f, 0.5f});
    tileMap->setPosition(win.width / 2, win.height / 2);
    addChild(tileMap.get(), 0);

    wordLayers = tileMap->layers();
    for (engine::TileLayer* layer : wordLayers) layer->setVisible(false);
    if (!wordLayers.empty()) wordLayers[0]->setVisible(true);

    objectGroups = tileMap->objectGroups();
    if (objectGroups.empty()) return;
    useGroup(0);
}

void AddWordScene::useGroup(std::size_t index) {
    currentGroup = objectGroups[index];
    checkpoints = currentGroup->objects();
    checkpointCount = static_cast<int>(checkpoints.size());
}

engine::Vec2 AddWordScene::convertWorldToTiled(engine::Vec2 p) const {
    return {p.x - mapOrigin.x, p.y - mapOrigin.y};
}

// The brush stands on the last stamp of the latest move, which lies next to
// where the move started: a fast move is judged near its start, and a
// skipped checkpoint holds the chain until the brush comes back to it.
void AddWordScene::sortWithPoint() {
    if (!brush || nextCheckpoint < 1 || nextCheckpoint > checkpointCount) return;
    const engine::Vec2 q = convertWorldToTiled(brush->getPosition());
    const engine::ValueMap& checkpoint = checkpoints[static_cast<std::size_t>(nextCheckpoint - 1)];
    if (!checkpointReached(q, numberProperty(checkpoint, "x"), numberProperty(checkpoint, "y"))) {
        return;
    }
    ++hitCount;
    nextCheckpoint += 1;
}

void AddWordScene::wordScore() {
    const CharacterGrade grade = gradeForHits(hitCount, checkpointCount);
    if (grade.perfect) ++perfectCount;
    if (!grade.picture) return;
    const engine::Size win = winSize();
    engine::Sprite* picture = engine::Sprite::create(grade.picture);
    picture->setPosition(win.width / 2, win.height / 2 + 80);
    addChild(picture, 3);
    picture->runAction(
        engine::Sequence::create(engine::DelayTime::create(2.5f), engine::RemoveSelf::create()));
}

// `nextLayer` runs one ahead of the characters finished before each step, so
// after n characters layer n and group n are the active ones; after the last
// the final character stays shown.
void AddWordScene::advanceCharacter() {
    hitCount = 0;
    nextCheckpoint = 1;
    const int k = nextLayer;
    nextLayer = k + 1;
    if (k < 1 || k >= wordCount()) return;
    wordLayers[static_cast<std::size_t>(k - 1)]->setVisible(false);
    wordLayers[static_cast<std::size_t>(k)]->setVisible(true);
    if (static_cast<std::size_t>(k) < objectGroups.size()) useGroup(static_cast<std::size_t>(k));
}

float AddWordScene::perfectRatio() const {
    const int count = wordCount();
    if (count == 0) return 0;
    return static_cast<float>(perfectCount) / static_cast<float>(count);
}

// ---- scenery and writing -------------------------------------------------------------

void AddWordScene::brushFunction() {
    canvas = createBrushCanvas(this);
    brush = createBrush(stampingRow(StampingScreen::Calligraphy));
}

void AddWordScene::groundImageAndBtn() {
    const engine::Size win = winSize();
    pageBackground = engine::Sprite::create("MainGame/mainBg5.png");
    pageBackground->setPosition(win.width / 2, win.height / 2);
    addChild(pageBackground, -1);

    writingMat = engine::Sprite::create("MainGame/matts.png");
    writingMat->setPosition(win.width / 2, win.height / 2);
    addChild(writingMat, -1);

    thumbnailPanel = engine::NineSliceSprite::create("MainGame/empty.png");
    thumbnailPanel->setPreferredSize({125, 378});
    thumbnailPanel->setPosition(win.width / 2 - 387, win.height / 2);
    pageBackground->addChild(thumbnailPanel);

    engine::MenuItemImage* finish =
        engine::MenuItemImage::create("MainGame/finish_btn_1.png", "MainGame/finish_btn_2.png",
                                      this, &AddWordScene::finishWriteBtn);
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

void AddWordScene::touchesMoved(const std::vector<engine::Touch*>& touches) {
    if (touches.empty()) return;
    hasDrawn = true;
    const engine::Touch* touch = touches.front();
    if (canvas && brush && writingMat) {
        stampBrush(stampingRow(StampingScreen::Calligraphy), *canvas, *brush, *writingMat,
                   touch->getLocation(), touch->getPreviousLocation());
    }
    if (nextCheckpoint <= checkpointCount) sortWithPoint();
}

// ---- finishing a character -----------------------------------------------------------

void AddWordScene::finishWriteBtn() {
    // Once the last character is judged nothing is left to finish (see
    // WritingFrame::allWordsFinished).
    if (allWordsFinished()) return;
    if (SceneManager::getInstence()->effectsOn) {
        engine::AudioEngine::instance().playEffect("Music/finish.mp3");
    } else {
        engine::AudioEngine::instance().stopAllEffects();
    }
    if (!hasDrawn && timeLeft != 0) return;

    recordFinishTime();
    engine::Sprite* thumbnail = makeThumbnail();
    sendThumbnailToStrip(thumbnail, wordIndex < wordCount() && hitCount == checkpointCount);
    ++thumbnailSlot;
    if (canvas) canvas->clear(0, 0, 0, 0);

    ++wordIndex;
    replaceWord();
    hasDrawn = false;
    timeLeft = timeLimit;
    showTimeLeft();
    if (wordIndex < wordCount()) scheduleOnce(&WritingFrame::countDown, 3.0f);
    setTouchEnabled(false);
    unschedule(&WritingFrame::updateTime);
}

void AddWordScene::recordFinishTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
}

engine::Sprite* AddWordScene::makeThumbnail() {
    if (!canvas || !writingMat) return nullptr;
    char key[64];
    std::snprintf(key, sizeof key, "image-%d%02d%02d%02d%02d%02d.jpg", year, month, day, hour,
                  minute, second);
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

// The strip's position is read in the page background's space and used as a
// screen position: the two coincide because the background is W x H. Ten
// rows in the left column from the top, then the right column in the same
// rows.
void AddWordScene::sendThumbnailToStrip(engine::Sprite* thumbnail, bool fullyTraced) {
    const engine::Vec2 strip = thumbnailPanel->getPosition();
    const engine::Size size = thumbnailPanel->getContentSize();
    const float s = static_cast<float>(thumbnailSlot);
    const float top = strip.y + size.height / 2;
    engine::Vec2 target, mark;
    const float leftY = top - 38 * s + 20;
    if (leftY > strip.y - size.height / 2) {
        target = {strip.x - size.width / 2 + 30, leftY};
        mark = {strip.x - size.width / 2 + 50, leftY};
    } else {
        const float rightY = top - 38 * (s - 10) + 20;
        target = {strip.x + size.width / 2 - 40, rightY};
        mark = {strip.x + size.width / 2 - 20, rightY};
    }
    if (thumbnail) {
        thumbnail->runAction(engine::Spawn::create(engine::ScaleBy::create(2.0f, 0.06f),
                                                   engine::MoveTo::create(2.0f, target)));
    }
    if (!fullyTraced) return;
    engine::Sprite* good = engine::Sprite::create("MainGame/goodWord.png");
    good->setPosition(mark);
    good->runAction(
        engine::Spawn::create(engine::Blink::create(2.0f, 10), engine::FadeIn::create(2.0f)));
    addChild(good, 1);
    showFirework();
}

void AddWordScene::replaceWord() {
    const int n = wordIndex;
    // The frame knows which counts bring a reminder card (2, 5 and 8 here).
    reminderWord(n);
    if (n <= wordCount()) countNumber(n);
    timeLeft = timeLimit;
    wordScore();
    advanceCharacter();
}
