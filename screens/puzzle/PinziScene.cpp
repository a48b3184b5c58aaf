/*
 * Runs a puzzle screen on which the chosen style, level and character decide which piece buttons
 * are laid out and which model picture is shown. The style, level and next buttons lead to the
 * same steps: the old grid is cleared, wordIndex is set, initWhichPerson looks up the piece count,
 * and the grid and model are rebuilt. The count in numArr and the shuffled numbers in arr describe
 * the grid on screen, so clearing has to come before wordIndex moves. Piece numbers travel in node
 * tags, which bihuaMenu writes, clickWord decodes and clearPieces removes by.
 */
#include "screens/puzzle/PinziScene.h"

#include <array>
#include <cstdio>
#include <cstdlib>
#include <utility>
#include <vector>

#include "app/state/DeviceProfile.h"
#include "engine/action/Composite.h"
#include "engine/action/Tween.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Menu.h"
#include "screens/menu/MainView.h"
#include "screens/menu/StyleTable.h"
#include "screens/menu/ZhangjieLayer.h"
#include "screens/puzzle/SpriteTouch.h"

namespace {

constexpr const char* kPuzzleMusic = "Music/pinMusic.mp3";
constexpr const char* kMenuMusic = "Music/backGroundMusic.mp3";
constexpr const char* kEndOfSet = "请重新选择字体";
constexpr engine::Color3B kModelTint{255, 0, 0};
constexpr engine::Color3B kBackingTint{250, 160, 10};
constexpr float kPieceButtonScale = 0.1f;
constexpr float kCellPitch = 55;
constexpr int kGridColumns = 3;

engine::Size winSize() { return engine::Director::instance().getWinSize(); }

engine::Vec2 centre() { return {winSize().width / 2, winSize().height / 2}; }

// std::time takes an argument, so this wrapper is needed to fit the argument-free shuffleClock
// pointer.
std::time_t wallClockSeconds() { return std::time(nullptr); }

}  // namespace

std::int32_t PinziScene::arr[100] = {};
// Starts at zero, so in the program's first puzzle clearPieces finds no grid to remove when the
// first style is chosen.
std::int32_t PinziScene::numArr[kPuzzleCharacters] = {};
char PinziScene::name[50] = {};
std::time_t (*PinziScene::shuffleClock)() = wallClockSeconds;

PinziScene* PinziScene::create() { return engine::createNode<PinziScene>(); }

engine::Scene* PinziScene::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}

// Empties caches that the whole program shares, not just this screen's pictures; whatever is
// needed later is loaded again.
PinziScene::~PinziScene() {
    engine::TextureCache::instance().removeAllTextures();
    engine::Director::instance().purgeCachedData();
}

// The order of the steps matters: initData sets the indices that initSprite reads through strName,
// and initBg creates the mat whose height initMenu uses to place the level buttons.
bool PinziScene::init() {
    if (!Layer::init()) return false;
    engine::AudioEngine::instance().playBackgroundMusic(kPuzzleMusic, true);

    ZhangjieLayer* intro = new ZhangjieLayer();
    intro->initPZMenu();
    // At 1000 the intro lies above the buttons, the placed pieces at 20 and the end message at 60.
    addChild(intro, 1000);
    intro->release();

    initData();
    initBg();
    initMenu();
    styleChosen = false;
    initSprite();
    return true;
}

void PinziScene::initData() {
    level = 0;
    wordIndex = 0;
    styleIndex = 0;
    placedCount = 0;
}

void PinziScene::initBg() {
    engine::Sprite* background = engine::Sprite::create("comFiles/quanBg.png");
    background->setPosition(centre());
    addChild(background, 0);
    matSprite = engine::Sprite::create("MainGame/matts.png");
    matSprite->setPosition(centre());
    addChild(matSprite, 0);
}

void PinziScene::initMenu() {
    const bool iPad = deviceProfile() == engine::DeviceProfile::iPad;
    // The scale applies to the two level buttons only; dy moves their row 10 away from the mat on
    // iPad and 10 towards it elsewhere.
    const float s = iPad ? 1.0f : 0.6f;
    const float dy = iPad ? 10.0f : -10.0f;
    const engine::Size win = winSize();
    const engine::Vec2 c = centre();

    engine::MenuItemImage* hard = engine::MenuItemImage::create(
        "PinziGame/nanduUp.png", "PinziGame/nanduDown.png", this, &PinziScene::nanPart);
    const float hardHeight = hard->getContentSize().height;
    hard->setScale(s);
    engine::MenuItemImage* easy = engine::MenuItemImage::create(
        "PinziGame/rongyiUp.png", "PinziGame/rongyiDown.png", this, &PinziScene::yiPart);
    easy->setScale(s);
    nextButton = engine::MenuItemImage::create("PinziGame/nextUp.png", "PinziGame/nextDown.png",
                                               this, &PinziScene::nextWord);
    nextButton->setScale(0.8f);
    // There is no grid to move on from until chooseStyle has run, which enables this button and
    // the finish button.
    nextButton->setEnabled(false);
    nextButton->setOpacity(180);
    engine::Menu* levels = engine::Menu::create(hard, easy, nextButton);
    levels->alignItemsHorizontallyWithPadding(50);
    levels->setPosition(c.x, c.y + matSprite->getContentSize().height / 2 + hardHeight / 2 + dy);
    addChild(levels, 1);

    // Entry i must belong to row i of kStyleTable, because the loop below pairs them by index. A
    // longer table would leave null callbacks at the end; a shorter one would not compile.
    constexpr std::array<void (PinziScene::*)(), kStyleTable.size()> styleCallbacks{
        &PinziScene::yanPMenu,  &PinziScene::liuPMenu, &PinziScene::ouPMenu,
        &PinziScene::zhaoPMenu, &PinziScene::chuPMenu, &PinziScene::huaiPMenu};
    std::vector<engine::MenuItem*> column;
    for (std::size_t i = 0; i < kStyleTable.size(); ++i) {
        column.push_back(engine::MenuItemImage::create(std::string(kStyleTable[i].buttonUp),
                                                       std::string(kStyleTable[i].buttonDown), this,
                                                       styleCallbacks[i]));
    }
    const float yanWidth = column.front()->getContentSize().width;
    finishButton = engine::MenuItemImage::create("comFiles/finishUp.png", "comFiles/finishDown.png",
                                                 this, &PinziScene::finishBtn);
    finishButton->setEnabled(false);
    finishButton->setScale(1.2f);
    column.push_back(finishButton);
    engine::Menu* styles = engine::Menu::createWithArray(column);
    styles->alignItemsVerticallyWithPadding(10);
    styles->setPosition(win.width - yanWidth / 2 - 80, c.y);
    addChild(styles, 0);

    engine::Menu* back = engine::Menu::create(engine::MenuItemImage::create(
        "MainGame/back_up.png", "MainGame/back_down.png", this, &PinziScene::backPreScene));
    back->setPosition(c.x - 265 - 100, c.y - 265);
    back->setOpacity(180);
    addChild(back, 1);
}

void PinziScene::initSprite() {
    modelSprite = engine::Sprite::create(strName());
    addChild(modelSprite, 0);
    modelSprite->setPosition(centre());
    // Fully transparent, so the first character's model stays hidden until a style is chosen and
    // refreshModel shows it.
    modelSprite->setOpacity(0);
    modelSprite->setColor(kModelTint);
}

// Joins the folder, the stroke stem and W.png, so character 0 ends in bi1_W.png. The stroke stem
// is used on both levels, so easy and hard share one model. The result points into the static
// buffer and is overwritten by the next call.
const char* PinziScene::strName() {
    // A string_view need not end in a null byte, hence the explicit length in the format.
    const std::string_view folder = kStyleTable[styleIndex].puzzleFolder;
    std::snprintf(name, sizeof name, "%.*s%sW.png", static_cast<int>(folder.size()), folder.data(),
                  strokeStems[wordIndex]);
    return name;
}

// The level picks the stem: for wordIndex 2 and piece 3 the name ends in bu3_03.png on easy and
// bi3_03.png on hard.
std::string PinziScene::piecePicture(int number) const {
    const char* stem = level == 0 ? componentStems[wordIndex] : strokeStems[wordIndex];
    const std::string_view folder = kStyleTable[styleIndex].puzzleFolder;
    char picture[64];
    std::snprintf(picture, sizeof picture, "%.*s%s%02d.png", static_cast<int>(folder.size()),
                  folder.data(), stem, number);
    return picture;
}

// Must run after level, styleIndex and wordIndex are set and before bihuaMenu, which takes the
// count from numArr. For styleIndex 1 and wordIndex 19 it stores 4 on easy and 14 on hard.
void PinziScene::initWhichPerson() {
    numArr[wordIndex] = (level == 0 ? componentCounts : strokeCounts)[styleIndex][wordIndex];
}

// Fills arr with 1 to count, then swaps each position with a randomly drawn one; swaps only move
// values, so each number stays present exactly once. The same clock second and count give the same
// order. The count must fit arr's 100 entries; at zero neither loop runs, so the modulo is not
// reached.
void PinziScene::shuzuDaluan(int count) {
    for (int i = 0; i < count; ++i) arr[i] = i + 1;
    srand48(static_cast<long>(shuffleClock()));
    for (int j = 0; j < count; ++j) std::swap(arr[j], arr[lrand48() % count]);
}

// Lays the shuffled pieces out row by row, three to a row. Index 4 gives row 2 and column 1, so
// its cell is at c.x - 375, c.y + 155.
void PinziScene::bihuaMenu() {
    const int count = numArr[wordIndex];
    shuzuDaluan(count);
    const engine::Vec2 c = centre();
    for (int i = 0; i < count; ++i) {
        const int piece = arr[i];
        const int row = i / kGridColumns + 1;
        const int column = i % kGridColumns;
        const engine::Vec2 cell{c.x - 265 - 165 + kCellPitch * column,
                                c.y + 265 - kCellPitch * row};

        engine::MenuItemImage* button = engine::MenuItemImage::create(
            piecePicture(piece), "PinziGame/btnRed.png", this, &PinziScene::clickWord);
        // Piece 3 gets button tag 10003, menu tag 103 and backing tag 1003. With at most 14 pieces
        // these ranges stay clear of the placed copies' tags, 501 to 514.
        button->setTag(piece + kPieceButtonTag);
        button->setScale(kPieceButtonScale);
        engine::Menu* menu = engine::Menu::create(button);
        menu->setPosition(cell);
        addChild(menu, 1, piece + kPieceMenuTag);

        engine::Sprite* backing = engine::Sprite::create("PinziGame/btnWhite.png");
        backing->setPosition(cell);
        backing->setColor(kBackingTint);
        addChild(backing, 0, piece + kPieceBackingTag);
    }
}

void PinziScene::clickWord(engine::MenuItem* sender) {
    if (!sender) return;
    // A piece button is good for one piece per grid, even when that piece's
    // picture cannot be loaded (the loader has named the file): the child
    // then simply gets nothing from it.
    sender->setEnabled(false);
    const int piece = sender->getTag() - kPieceButtonTag;
    SpriteTouch* copy = SpriteTouch::create(piecePicture(piece).c_str());
    if (!copy) return;
    // Counted only once the copy exists, so the tags run from 501 without gaps and clearPieces can
    // find each copy by counting up to placedCount.
    placedCount += 1;
    copy->setPosition(centre().x - 265, centre().y);
    copy->setColor(engine::Color3B::black());
    copy->setScale(kPieceButtonScale);
    addChild(copy, 20, kPlacedPieceTag + placedCount);
    // Grows the copy from button size to full size in four steps of 0.6 seconds, 2.4 seconds in
    // all.
    copy->runAction(engine::Sequence::create(
        engine::ScaleTo::create(0.6f, 0.2f), engine::ScaleTo::create(0.6f, 0.5f),
        engine::ScaleTo::create(0.6f, 0.7f), engine::ScaleTo::create(0.6f, 1.0f)));
}

// Relies on wordIndex, numArr and arr still describing the grid on screen; after wordIndex has
// moved, the count would belong to another character and buttons could be left behind.
void PinziScene::clearPieces() {
    for (int i = 0; i < numArr[wordIndex]; ++i) {
        removeChildByTag(arr[i] + kPieceMenuTag);
        removeChildByTag(arr[i] + kPieceBackingTag);
    }
    for (int k = 1; k <= placedCount; ++k) removeChildByTag(kPlacedPieceTag + k);
    placedCount = 0;
}

// Loads the current character's picture into the existing sprite, so the node keeps its place
// among the children. The red tint is set last, before the preview fade starts.
void PinziScene::refreshModel() {
    modelSprite->initWithFile(strName());
    modelSprite->setColor(engine::Color3B::white());
    modelSprite->setOpacity(255);
    modelSprite->setColor(kModelTint);
    wordAction();
}

// The reverse of a one-second fade-in is an equally long fade-out, so the model is shown briefly
// and is gone after two seconds.
void PinziScene::wordAction() {
    engine::FiniteTimeAction* fadeIn = engine::FadeIn::create(1.0f);
    modelSprite->runAction(engine::Sequence::create(fadeIn, fadeIn->reverse()));
}

// Starts the new style at its first character but keeps the level. The index selects both a
// kStyleTable folder and a row of the count tables, so it must be valid in each.
void PinziScene::chooseStyle(int index) {
    styleChosen = true;
    nextButton->setEnabled(true);
    finishButton->setEnabled(true);
    clearPieces();
    wordIndex = 0;
    styleIndex = index;
    initWhichPerson();
    bihuaMenu();
    refreshModel();
}

void PinziScene::yanPMenu() { chooseStyle(kStyleTable[0].puzzleIndex); }
void PinziScene::liuPMenu() { chooseStyle(kStyleTable[1].puzzleIndex); }
void PinziScene::ouPMenu() { chooseStyle(kStyleTable[2].puzzleIndex); }
void PinziScene::zhaoPMenu() { chooseStyle(kStyleTable[3].puzzleIndex); }
void PinziScene::chuPMenu() { chooseStyle(kStyleTable[4].puzzleIndex); }
void PinziScene::huaiPMenu() { chooseStyle(kStyleTable[5].puzzleIndex); }

// Before a style is chosen the level is only stored, for chooseStyle to use later; afterwards the
// puzzle returns to the first character. Setting level before the clearing does no harm, as
// clearPieces does not read it.
void PinziScene::chooseLevel(int newLevel) {
    level = newLevel;
    if (styleChosen) clearWord();
}

void PinziScene::yiPart() { chooseLevel(0); }
void PinziScene::nanPart() { chooseLevel(1); }

void PinziScene::clearWord() {
    clearPieces();
    wordIndex = 0;
    initWhichPerson();
    refreshModel();
    bihuaMenu();
}

void PinziScene::nextWord() {
    // Of the 20 characters, indices 0 to 18 advance; at 19 the index and the grid stay as they are
    // and the message appears.
    if (wordIndex < kPuzzleCharacters - 1) {
        clearPieces();
        wordIndex += 1;
        initWhichPerson();
        refreshModel();
        bihuaMenu();
    } else {
        // Keeps a second tap from adding another message under the same tag; removeLable enables
        // the button again.
        nextButton->setEnabled(false);
        engine::Label* message = engine::Label::create(kEndOfSet, "", 50);
        message->setColor({255, 255, 0});
        message->setOutlineWidth(3);  // yellow over the red model and the cream mat
        message->setPosition(centre());
        addChild(message, 60, kEndOfSetTag);
        message->runAction(
            engine::Sequence::create(engine::FadeIn::create(1.0f), engine::FadeOut::create(1.0f)));
        // Two seconds is the length of the fade-in and fade-out together.
        scheduleOnce(&PinziScene::removeLable, 2.0f);
    }
    // Pictures on screen keep their textures; the next character's are
    // loaded afresh.
    engine::TextureCache::instance().removeAllTextures();
}

void PinziScene::removeLable() {
    removeChildByTag(kEndOfSetTag);
    nextButton->setEnabled(true);
}

// 100 of 255 is about 39 percent; it brings back the model that the preview fade left transparent.
void PinziScene::finishBtn() { modelSprite->setOpacity(100); }

void PinziScene::backPreScene() {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    audio.stopBackgroundMusic();
    engine::Director::instance().replaceScene(MainView::scene());
    // The reference is to the engine's singleton, so this call needs nothing from the layer just
    // replaced.
    audio.playBackgroundMusic(kMenuMusic, true);
}
