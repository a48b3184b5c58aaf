#include "screens/calligraphy/AddWordScene.h"

#include "app/state/GameManage.h"
#include "engine/runtime/Director.h"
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
    if (grade.picture) showGradePicture(grade.picture);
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
    addPageAndMat();
    addPanelAndButtons();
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
    playFinishSound();
    if (!hasDrawn && timeLeft != 0) return;

    filePage(wordIndex < wordCount() && hitCount == checkpointCount);
    bringNextWord();
}

void AddWordScene::restartClock() {
    if (wordIndex < wordCount()) scheduleOnce(&WritingFrame::countDown, 3.0f);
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
