#pragma once
// The frame both writing screens sit in: start overlay and start button,
// pause button, the clock, sound toggles, back button, help page, the picture
// of how many characters remain, reminder cards with their voice, fireworks,
// the scrolling background, the page with its mat and thumbnail panel, the
// steps that file a finished page and bring in the next character and, at
// the end, the hand-off to the score screen.
//
// A screen derives from WritingFrame, names its row of the differences table
// and runs the construction steps (F1 to F6) where its own creation places
// them. Callbacks and timers are bound to the screen object.
#include "engine/core/Ref.h"
#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/MenuItem.h"
#include "engine/scene/NineSliceSprite.h"
#include "engine/scene/RenderTexture.h"
#include "engine/scene/Sprite.h"
#include "screens/writing/PauseLayer.h"

class ScoreView;

enum class ScoreRule {
    CharactersPassed,  // c passed of 20
    PerfectRatio,      // r = perfect characters / N
};

enum class ScoreState { None, Failure, Star3, Star4, Star5 };

// What differs between the two writing screens.
struct WritingFrameProfile {
    const char* initialClockText;
    // countDown disables the finish button's menu, nextFinishwriteBtn enables it.
    bool finishMenuFollowsClock;
    // The `wordIndex` values (after advancing) that show reminder cards 0, 1, 2.
    int reminderTriggers[3];
    // z-order of the help picture and its back button inside the help overlay.
    int helpContentZ;
    ScoreRule scoreRule;
    // What the texture cache key of a page thumbnail starts with; the local
    // finish time follows as digits.
    const char* thumbnailKeyPrefix;
};

inline constexpr WritingFrameProfile tracingFrameProfile = {
    "17.00", false, {4, 9, 14}, 2, ScoreRule::CharactersPassed, "IMG"};
inline constexpr WritingFrameProfile calligraphyFrameProfile = {
    "50.00", true, {2, 5, 8}, 0, ScoreRule::PerfectRatio, "image-"};

// The reminder cards: picture, voice and place relative to the screen centre.
struct ReminderCard {
    const char* picture;
    const char* voice;
    float dx, dy;
};

inline constexpr ReminderCard reminderCards[3] = {
    {"MainGame/theWord4.png", "Music/effect_4.wav", 30, -165},
    {"MainGame/theWord9.png", "Music/effect_9.wav", -75, -160},
    {"MainGame/theWord14.png", "Music/effect_14.wav", -75, -160},
};

ScoreState scoreStateForPassedCount(int passed);
ScoreState scoreStateForPerfectRatio(float ratio);

class WritingFrame : public engine::Layer {
public:
    static constexpr int kTimeLabelTag = 11;
    static constexpr int kStartMenuPriority = -130;
    static constexpr int kHelpBackPriority = -135;

    // ---- frame operations (callbacks and timers) -------------------------
    void startInterface();
    void pauseInterface();
    void countDown();
    void nextFinishwriteBtn();
    void updateTime(float dt);
    void invokeTheHelpButton();
    void invokeHelpBackButton();
    void musicOnWithOff(engine::MenuItemToggle* toggle);
    void effectOnWithOff(engine::MenuItemToggle* toggle);
    void backScene();
    void countNumber(int n);
    void reminderWord(int n);
    void removedReminderWord();
    void showFirework();
    void scoreLayer();
    void backgroundDrag();
    // Scrolls the background once the first start press began it.
    void update(float dt) override;

    // N, the number of characters of the run.
    virtual int wordCount() const = 0;
    // Judges the character on the page and brings in the next one. A frame
    // with no characters of its own has nothing to judge or bring in.
    virtual void finishWriteBtn() {}
    // Brings in the character of `wordIndex`, already counted up.
    virtual void replaceWord() {}
    // Once the last character is finished the finish button has nothing
    // left to judge: a press in the seconds before the score screen covers
    // it must not count a character beyond N.
    bool allWordsFinished() const { return wordIndex >= wordCount(); }
    const WritingFrameProfile& frameProfile() const { return profile_; }

    // ---- frame fields ----------------------------------------------------
    engine::RefPtr<PauseLayer> overlay;
    engine::RefPtr<engine::Menu> startMenu;
    engine::RefPtr<engine::Menu> pauseMenu;
    engine::Label* timeLabel = nullptr;
    float timeLeft = 0;
    float timeLimit = 0;
    bool firstStartPending = false;
    bool updateStarted = false;
    engine::RefPtr<engine::Sprite> numberSprite;
    engine::RefPtr<engine::Sprite> reminderSprite;
    engine::Sprite* bgTile1 = nullptr;
    engine::Sprite* bgTile2 = nullptr;
    engine::Sprite* helpText = nullptr;  // children of the help overlay
    engine::Menu* helpBackMenu = nullptr;
    int wordIndex = 0;
    engine::Sprite* pageBackground = nullptr;
    // The finish button's menu, which the calligraphy clock switches.
    engine::Menu* finishMenu = nullptr;
    // The page the child writes on, the brush that paints it and the panel
    // at the left that collects a thumbnail of every finished page.
    engine::RefPtr<engine::RenderTexture> canvas;
    engine::RefPtr<engine::Sprite> brush;
    bool hasDrawn = false;
    engine::Sprite* writingMat = nullptr;
    engine::NineSliceSprite* thumbnailPanel = nullptr;
    // The local time of the latest finished page.
    int year = 0, month = 0, day = 0, hour = 0, minute = 0, second = 0;
    int thumbnailSlot = 0;

protected:
    explicit WritingFrame(const WritingFrameProfile& profile) : profile_(profile) {}
    // Empties the texture cache and the engine's cached data.
    ~WritingFrame() override;

    // ---- construction steps ----------------------------------------------
    void playFrameMusic();                // F1
    void addStartOverlay();               // F2
    void addStartAndPauseButtons();       // F3 (F4 is backgroundDrag)
    void addSoundTogglesAndBackButton();  // F5, into pageBackground
    void addClock();                      // F6
    // The clock label shows `timeLeft` ("17.00").
    void showTimeLeft();
    // The page background (into `pageBackground`) and the writing mat.
    void addPageAndMat();
    // The thumbnail panel, the finish button and the help button.
    void addPanelAndButtons();

    // ---- finishing a character -------------------------------------------
    void playFinishSound();
    // A grade picture above the mat that removes itself after 2.5 s.
    void showGradePicture(const char* picture);
    // Sends a thumbnail of the page to the panel (with its mark and a
    // firework when `passed`), moves to the next slot and clears the page.
    void filePage(bool passed);
    // Counts the character, brings in the next one and stops the clock
    // until `restartClock` starts it again.
    void bringNextWord();
    // Starts the clock for the character just brought in.
    virtual void restartClock() {}

    // The inputs of the score rules.
    virtual int charactersPassed() const { return 0; }
    virtual float perfectRatio() const { return 0; }

private:
    void recordFinishTime();
    // The page just written as a thumbnail over the mat; null when the
    // canvas cannot be read.
    engine::Sprite* makeThumbnail();
    void sendThumbnailToPanel(engine::Sprite* thumbnail, bool passed);

    const WritingFrameProfile& profile_;
};
