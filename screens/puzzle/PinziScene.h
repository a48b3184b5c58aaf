#pragma once
// The character-building puzzle: for each of 20 characters of a chosen
// calligraphy style the screen hands out the character's pieces, shuffled,
// as small buttons in a grid; tapping one makes a full-size draggable copy
// that the child moves into place. Easy builds from components, hard from
// strokes. Finish shows the model character faintly in red beneath the
// pieces; nothing is checked or scored.
#include <cstdint>
#include <ctime>
#include <string>

#include "engine/core/Ref.h"
#include "engine/scene/Layer.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "screens/puzzle/PuzzleTables.h"

class PinziScene : public engine::Layer {
public:
    // Node tags.
    static constexpr int kPieceMenuTag = 100;      // + piece number
    static constexpr int kPieceBackingTag = 1000;  // + piece number
    static constexpr int kPieceButtonTag = 10000;  // + piece number
    static constexpr int kPlacedPieceTag = 500;    // + k for the k-th piece taken
    static constexpr int kEndOfSetTag = 50;

    // Shared by every puzzle screen of the program.
    // arr[0..count-1]: the current character's piece numbers, shuffled.
    static std::int32_t arr[100];
    // numArr[k]: the piece count of character k, filled in when it is reached.
    static std::int32_t numArr[kPuzzleCharacters];
    // The model picture name last built by strName().
    static char name[50];
    // The time in whole seconds that seeds each shuffle; tests fix it.
    static std::time_t (*shuffleClock)();

    static PinziScene* create();
    static engine::Scene* scene();
    bool init() override;
    const char* describe() const override { return "PinziScene"; }

    // Button callbacks.
    void nanPart();
    void yiPart();
    void nextWord();
    void yanPMenu();
    void liuPMenu();
    void ouPMenu();
    void zhaoPMenu();
    void chuPMenu();
    void huaiPMenu();
    void finishBtn();
    void backPreScene();
    void clickWord(engine::MenuItem* sender);

    void initData();
    void initBg();
    void initMenu();
    void initSprite();
    void initWhichPerson();
    const char* strName();
    void shuzuDaluan(int count);
    void bihuaMenu();
    void clearWord();
    void wordAction();
    void removeLable();

    std::int32_t styleIndex = 0;
    std::int32_t level = 0;               // 0 easy (components), 1 hard (strokes)
    engine::Sprite* matSprite = nullptr;  // children of the layer
    engine::Sprite* modelSprite = nullptr;
    std::int32_t wordIndex = 0;
    engine::MenuItem* nextButton = nullptr;
    engine::MenuItem* finishButton = nullptr;
    bool styleChosen = false;
    std::int32_t placedCount = 0;

protected:
    ~PinziScene() override;

private:
    void chooseStyle(int index);
    void chooseLevel(int newLevel);
    // Removes the current character's grid and the pieces taken from it.
    void clearPieces();
    void refreshModel();
    // The picture of piece `number` of the current character.
    std::string piecePicture(int number) const;
};
