/*
 * Plays narrated lessons one at a time and opens the grid for brush writing after each. A button
 * in the column calls startLesson, which clears what the last lesson left and plays the narration
 * as background music. From then on update counts frames while that music plays, and playCue
 * compares the count with the lesson's cue table to change the pictures. When the music stops,
 * fadeLabel follows a second later, shows the writing prompt and turns touches on. startLesson
 * relies on the sprites made by initMenu and initData, so both must have run before a button is
 * pressed.
 */
#include "screens/lessons/JiagouLayer.h"

#include <string>

#include "app/state/DeviceProfile.h"
#include "engine/action/Tween.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "screens/menu/MainView.h"
#include "screens/menu/ZhangjieLayer.h"
#include "screens/writing/BrushStamping.h"

namespace {

constexpr const char* kMenuMusic = "Music/backGroundMusic.mp3";
constexpr const char* kPrompt = "快来试写一下吧！";
// Spaces the button column and also sets the highlight's step in startLesson, so the two move
// together.
constexpr float kLessonGap = 30;
constexpr float kLessonEndDelay = 1;
constexpr float kPromptFade = 2;
constexpr float kPromptLife = 5;
constexpr float kTextOutline = 3;

engine::Vec2 centre() {
    const engine::Size win = engine::Director::instance().getWinSize();
    return {win.width / 2, win.height / 2};
}

engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }

}  // namespace

// One count for the whole class, so it outlives a screen; startLesson zeroes it before the first
// cue is looked up.
float JiagouLayer::narrationFrames = 0;

JiagouLayer* JiagouLayer::create() { return engine::createNode<JiagouLayer>(); }

engine::Scene* JiagouLayer::scene() {
    engine::Scene* scene = engine::Scene::create();
    if (scene) scene->addChild(create());
    return scene;
}

JiagouLayer::~JiagouLayer() { engine::Director::instance().purgeCachedData(); }

bool JiagouLayer::init() {
    if (!Layer::init()) return false;
    // The explanation board claims every touch until the child closes it.
    ZhangjieLayer* explanation = new ZhangjieLayer();
    explanation->initJXMenu();
    addChild(explanation, 100);
    // Gives up the reference that new made. It must follow addChild, whose parent then keeps the
    // board alive.
    explanation->release();

    initMenu();
    initData();
    brushFunction();
    return true;
}

void JiagouLayer::initMenu() {
    const engine::Vec2 c = centre();
    engine::Menu* back = engine::Menu::create(engine::MenuItemImage::create(
        "MainGame/back_up.png", "MainGame/back_down.png", this, &JiagouLayer::backPreScene));
    back->setPosition(c.x - 315, c.y - 215);
    back->setOpacity(180);
    addChild(back, 1);

    // In the order of kLessons: entry i starts lesson i + 1. A lesson added there without a
    // handler here would leave a null member pointer.
    constexpr std::array<void (JiagouLayer::*)(), kLessons.size()> starts{
        &JiagouLayer::playXin, &JiagouLayer::playFei, &JiagouLayer::playGe, &JiagouLayer::play1,
        &JiagouLayer::play2};
    std::vector<engine::MenuItem*> buttons;
    for (std::size_t i = 0; i < kLessons.size(); ++i) {
        buttons.push_back(engine::MenuItemImage::create(kLessons[i].buttonUp,
                                                        kLessons[i].buttonDown, this, starts[i]));
    }
    lessonMenu = engine::Menu::createWithArray(buttons);
    lessonMenu->alignItemsVerticallyWithPadding(kLessonGap);
    lessonMenu->setPosition(c.x + 265 + buttons.front()->getContentSize().width / 2, c.y);
    addChild(lessonMenu, 20, kLessonMenuTag);

    highlight = engine::Sprite::create("JiagouImage/bg_up.png");
    highlight->setVisible(false);
    addChild(highlight, 100);

    engine::MenuItemImage* clear = engine::MenuItemImage::create(
        "JiagouImage/againUp.png", "JiagouImage/againDown.png", this, &JiagouLayer::againWrite);
    engine::Menu* clearMenu = engine::Menu::create(clear);
    clearMenu->setPosition(c.x - 265 - clear->getContentSize().width / 2, c.y + 265 - 100);
    clearMenu->setOpacity(180);
    addChild(clearMenu, 10, kClearMenuTag);
}

void JiagouLayer::initData() {
    engine::Sprite* background = engine::Sprite::create("comFiles/quanBg.png");
    background->setPosition(centre());
    addChild(background, 0);
    gridSprite = engine::Sprite::create("JiagouImage/mizige.png");
    gridSprite->setPosition(centre());
    addChild(gridSprite, 1);
    // Has no picture yet; playCue gives it one at a cue.
    demoSprite = engine::Sprite::create();
    demoSprite->setPosition(centre());
    addChild(demoSprite.get(), 10);
}

void JiagouLayer::brushFunction() {
    const StampingRow& row = stampingRow(StampingScreen::Lessons);
    canvas = createBrushCanvas(this);
    brush = createBrush(row);
}

void JiagouLayer::playXin() { startLesson(1); }
void JiagouLayer::playFei() { startLesson(2); }
void JiagouLayer::playGe() { startLesson(3); }
void JiagouLayer::play1() { startLesson(4); }
void JiagouLayer::play2() { startLesson(5); }

// Also runs while another lesson is playing, so it undoes that one first. The number is 1-based
// and picks slot number - 1 of frameOverlays.
void JiagouLayer::startLesson(int number) {
    const Lesson& lesson = lessonNumbered(number);
    setTouchEnabled(false);
    if (canvas) canvas->clear(0, 0, 0, 0);
    highlight->setVisible(true);
    for (engine::RefPtr<engine::Sprite>& overlay : frameOverlays) {
        if (overlay) overlay->removeFromParent();
    }
    demoSprite->setVisible(false);
    if (lesson.frameOverlay) {
        engine::Sprite* overlay = engine::Sprite::create(lesson.frameOverlay);
        overlay->setPosition(centre());
        // Only held here, not yet on screen: the lesson's Overlay cue adds it to the layer.
        frameOverlays[number - 1] = overlay;
    }
    narrationFrames = 0;
    lessonNumber = number;
    if (stepStarted) unscheduleUpdate();
    // A lesson started in the second between the end of a narration and its
    // prompt keeps its demonstration: the prompt, the menu music and free
    // writing belong to the lesson that ended.
    unschedule(&JiagouLayer::fadeLabel);
    audio().stopBackgroundMusic();
    audio().playBackgroundMusic(lesson.narration, false);
    // One row of the column, provided the highlight is as tall as a button. With a highlight 80
    // units tall a row is 110, so highlightRows of 2 puts it 220 above the menu's position.
    const float rowHeight = highlight->getContentSize().height + kLessonGap;
    highlight->setPosition(lessonMenu->getPositionX(),
                           lessonMenu->getPositionY() + lesson.highlightRows * rowHeight);
    scheduleUpdate();
}

// Cues go by updates, not by elapsed time: at 60 updates a second, a cue at frame 120 falls two
// seconds in.
void JiagouLayer::update(float) {
    stepStarted = true;
    // Cues are played only while the narration plays. Once it has stopped the
    // count stands still, and a count that stopped right on a cue would match
    // that cue on every frame, so the lesson would never end.
    if (audio().isBackgroundMusicPlaying()) {
        // Counted before the lookup, so the first frame is 1 and a cue at 0 would never play.
        narrationFrames += 1;
        playCue();
        return;
    }
    // Stops the updates so that fadeLabel is scheduled once rather than again on each frame. A
    // narration that does not play at all ends here too, with no cue shown.
    unscheduleUpdate();
    scheduleOnce(&JiagouLayer::fadeLabel, kLessonEndDelay);
}

// Plays at most one cue a frame: the first match returns, so a second cue on the same frame would
// be lost. The exact float comparison works because the count grows from 0 in whole steps.
void JiagouLayer::playCue() {
    const Lesson& lesson = lessonNumbered(lessonNumber);
    const bool apple = deviceProfile() != engine::DeviceProfile::Android;
    for (int i = 0; i < lesson.cueCount; ++i) {
        const LessonCue& cue = lesson.cues[i];
        if (narrationFrames != static_cast<float>(apple ? cue.appleFrame : cue.androidFrame)) {
            continue;
        }
        engine::Sprite* overlay = frameOverlays[lessonNumber - 1].get();
        switch (cue.kind) {
            case CueKind::Overlay:
                if (overlay && !overlay->getParent()) addChild(overlay, 1);
                // Returns instead of breaking, as this kind of cue leaves the demonstration
                // picture alone; the others go on to the texture change below.
                return;
            case CueKind::FirstPicture:
                demoSprite->setVisible(true);
                break;
            case CueKind::Picture:
                break;
            case CueKind::Final:
                if (overlay) overlay->removeFromParent();
                break;
        }
        demoSprite->setTexture(engine::TextureCache::instance().addImage(cue.picture));
        return;
    }
}

void JiagouLayer::fadeLabel() {
    demoSprite->setVisible(false);
    engine::Label* prompt = engine::Label::create(kPrompt, "", 60);
    prompt->setOutlineWidth(kTextOutline);  // white over the light grid
    prompt->setPosition(centre());
    addChild(prompt, 10, kPromptTag);
    // A fade-in reversed: the prompt fades out over 2 seconds, then stays in the layer unseen
    // until removeLabel takes it away 5 seconds after it appeared.
    prompt->runAction(engine::FadeIn::create(kPromptFade)->reverse());
    scheduleOnce(&JiagouLayer::removeLabel, kPromptLife);
    audio().playBackgroundMusic(kMenuMusic, true);
    narrationFrames = 0;
    setTouchEnabled(true);
}

void JiagouLayer::removeLabel() { removeChildByTag(kPromptTag); }

void JiagouLayer::touchesMoved(const std::vector<engine::Touch*>& touches) {
    if (touches.empty() || !canvas || !brush) return;
    const engine::Touch* touch = touches.front();
    stampBrush(stampingRow(StampingScreen::Lessons), *canvas, *brush, *gridSprite,
               touch->getLocation(), touch->getPreviousLocation());
}

// Wipes the strokes only; a lesson in progress keeps its count and its cues.
void JiagouLayer::againWrite() {
    if (canvas) canvas->clear(0, 0, 0, 0);
}

void JiagouLayer::backPreScene() {
    // Narration and menu music share this one channel, so this silences whichever is playing.
    audio().stopBackgroundMusic();
    engine::Director::instance().replaceScene(MainView::scene());
    audio().playBackgroundMusic(kMenuMusic, true);
}
