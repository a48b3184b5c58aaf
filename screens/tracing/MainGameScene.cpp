#include "screens/tracing/MainGameScene.h"

#include "engine/action/Actions.h"
#include "engine/core/WholeNumber.h"
#include "engine/platform/Platform.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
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
    // The mat is laid before the first character arrives: at the same
    // z-order the later arrival is drawn on top, and the mat is opaque, so a
    // character added before it would be hidden (characters 2 to 20 always
    // arrive after it).
    addPageAndMat();
    engine::SpriteFrameCache::instance().addSpriteFramesWithFile("MainGame/words.plist");
    initWithWordSprite();
    addPanelAndButtons();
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
        return engine::truncatedWithin(location.x - checkpoints[k].x, t) &&
               engine::truncatedWithin(location.y - checkpoints[k].y, t);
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
        showGradePicture(row.picture);
        return;
    }
}

void MainGameScene::finishWriteBtn() {
    // Once the 20th character is judged nothing is left to finish (see
    // WritingFrame::allWordsFinished).
    if (allWordsFinished()) return;
    engine::TextureCache::instance().removeAllTextures();
    setTouchEnabled(true);
    if (hasDrawn) showFeedback();
    playFinishSound();
    if (!hasDrawn && timeLeft != 0) return;

    setTouchEnabled(true);
    const bool passed = chainFlags[lastCheckpoint(wordIndex)] == 1;
    if (passed) ++passedCount;
    chainFlags.fill(0);
    chainCount = 0;
    filePage(passed);
    bringNextWord();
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
