/*
 * Runs the part of a writing screen that does not depend on how characters are judged: sound,
 * start and pause, clock, page filing, help and the final score. A derived screen calls the
 * construction steps from its init, with addPageAndMat before the steps that hang children on the
 * page background. The start button then starts the clock, whose ticks open and close drawing.
 * Finishing a character files a thumbnail and advances wordIndex, which drives the remaining-count
 * picture and, at wordCount, the score view. Overlays halt the engine, so running schedules freeze
 * and later continue instead of being rebuilt.
 */
#include "screens/writing/WritingFrame.h"

#include <cstdio>
#include <ctime>
#include <string>

#include "app/state/SceneManager.h"
#include "engine/action/Actions.h"
#include "engine/audio/AudioEngine.h"
#include "engine/render/TextureCache.h"
#include "engine/runtime/Director.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Transition.h"
#include "screens/menu/MainView.h"
#include "screens/results/ScoreView.h"

namespace {

engine::Size winSize() { return engine::Director::instance().getWinSize(); }

engine::AudioEngine& audio() { return engine::AudioEngine::instance(); }

// Effects sound only while their switch is on; otherwise every effect stops.
void playGatedEffect(const char* path) {
    if (SceneManager::getInstence()->effectsOn) {
        audio().playEffect(path);
    } else {
        // Stopping also cuts off a reminder voice, which is played without this check. The tracing
        // screen plays its finish sound before bringing the next character, so a new voice starts
        // after the stop.
        audio().stopAllEffects();
    }
}

std::string formatSeconds(float seconds) {
    char text[32];
    std::snprintf(text, sizeof text, "%0.2f", seconds);
    return text;
}

engine::MenuItemImage* soundItem(const char* picture) {
    return engine::MenuItemImage::create(picture, picture);
}

// A toggle's first item shows the switch as it stood when the toggle was
// built; `state` remembers that, so the selected index alone tells the
// switch's new value.
bool switchOnAfterTap(bool state, unsigned selectedIndex) {
    // Built with the switch on, item 0 is the "on" picture, so the first tap selects index 1 and
    // gives off. Built with it off, the items are swapped and the same index 1 gives on.
    return state ? selectedIndex == 0 : selectedIndex == 1;
}

}  // namespace

// The bands assume 20 characters: up to 5 is a failure, 6 to 9 earn three stars, 10 to 14 four and
// 15 to 20 five. The tests run upward, so each needs only its upper bound. A count above 20 yields
// None, for which scoreLayer sets no result.
ScoreState scoreStateForPassedCount(int passed) {
    if (passed > 20) return ScoreState::None;
    if (passed <= 5) return ScoreState::Failure;
    if (passed <= 9) return ScoreState::Star3;
    if (passed <= 14) return ScoreState::Star4;
    return ScoreState::Star5;
}

// Each limit belongs to the band above it: 0.2 already earns three stars, 0.5 four and 0.8 five. A
// negative ratio counts as a failure.
ScoreState scoreStateForPerfectRatio(float ratio) {
    if (!(ratio <= 1.0f)) return ScoreState::None;  // also NaN
    if (ratio < 0.2f) return ScoreState::Failure;
    if (ratio < 0.5f) return ScoreState::Star3;
    if (ratio < 0.8f) return ScoreState::Star4;
    return ScoreState::Star5;
}

WritingFrame::~WritingFrame() {
    engine::TextureCache::instance().removeAllTextures();
    engine::Director::instance().purgeCachedData();
}

// ---- construction steps ----------------------------------------------------

void WritingFrame::playFrameMusic() { audio().playBackgroundMusic("Music/dabeizhou.mp3", true); }

void WritingFrame::addStartOverlay() {
    overlay = PauseLayer::create();
    addChild(overlay.get(), 2);
}

void WritingFrame::addStartAndPauseButtons() {
    const engine::Size win = winSize();
    engine::MenuItemImage* start = engine::MenuItemImage::create(
        "MainGame/start_up.png", "MainGame/start_down.png", this, &WritingFrame::startInterface);
    start->setPosition(win.width / 2, win.height / 2);
    engine::MenuItemImage* pause = engine::MenuItemImage::create(
        "MainGame/pause_up.png", "MainGame/pause_down.png", this, &WritingFrame::pauseInterface);
    pause->setPosition(win.width / 2 + 450, win.height - 50);

    startMenu = engine::Menu::create(start);
    startMenu->setPosition(0, 0);
    // The overlay swallows touches at PauseLayer::kTouchPriority, so this menu must register below
    // that number to receive its own taps.
    startMenu->setTouchPriority(kStartMenuPriority);
    addChild(startMenu.get(), 5);
    // Built here but not added: startInterface puts it on the stage. From then on the two menus
    // alternate, and the held references keep the absent one alive.
    pauseMenu = engine::Menu::create(pause);
    pauseMenu->setPosition(0, 0);
}

void WritingFrame::backgroundDrag() {
    const engine::Size win = winSize();
    bgTile1 = engine::Sprite::create("MainGame/number/bgPng1.png");
    bgTile2 = engine::Sprite::create("MainGame/number/bgPng2.png");
    bgTile1->setAnchorPoint({0, 0.5f});
    bgTile2->setAnchorPoint({0, 0.5f});
    bgTile1->setPosition(0, win.height / 2 - 2);
    bgTile2->setPosition(bgTile1->getContentSize().width, win.height / 2 - 2);
    // They creep by half units and meet edge to edge until the first wrap:
    // drawn at whole units, no seam shows between them.
    bgTile1->setSnapsToWholeUnits(true);
    bgTile2->setSnapsToWholeUnits(true);
    addChild(bgTile1, -10);
    addChild(bgTile2, -10);
}

void WritingFrame::addSoundTogglesAndBackButton() {
    const engine::Size win = winSize();
    const SceneManager* sound = SceneManager::getInstence();
    engine::MenuItemImage* back = engine::MenuItemImage::create(
        "MainGame/back_up.png", "MainGame/back_down.png", this, &WritingFrame::backScene);
    back->setPosition(win.width / 2 - 430, win.height / 2 - 265);

    engine::MenuItemImage* musicOnItem = soundItem("MainGame/music.png");
    engine::MenuItemImage* musicOffItem = soundItem("MainGame/unMusic.png");
    engine::MenuItemToggle* music =
        sound->musicToggleState
            ? engine::MenuItemToggle::createWithTarget(this, &WritingFrame::musicOnWithOff,
                                                       musicOnItem, musicOffItem)
            : engine::MenuItemToggle::createWithTarget(this, &WritingFrame::musicOnWithOff,
                                                       musicOffItem, musicOnItem);
    music->setPosition(win.width / 2 + 420, win.height / 2);

    engine::MenuItemImage* effectsOnItem = soundItem("MainGame/effect.png");
    engine::MenuItemImage* effectsOffItem = soundItem("MainGame/unEffect.png");
    engine::MenuItemToggle* effects =
        sound->effectsOn ? engine::MenuItemToggle::createWithTarget(
                               this, &WritingFrame::effectOnWithOff, effectsOnItem, effectsOffItem)
                         : engine::MenuItemToggle::createWithTarget(
                               this, &WritingFrame::effectOnWithOff, effectsOffItem, effectsOnItem);
    effects->setPosition(win.width / 2 + 420, win.height / 2 + 60);

    engine::Menu* menu = engine::Menu::create(music, effects, back);
    menu->setPosition(0, 0);
    pageBackground->addChild(menu, 0);
}

void WritingFrame::addClock() {
    const engine::Size win = winSize();
    updateStarted = false;
    timeLabel = engine::Label::create(profile_.initialClockText, "arial", 30);
    timeLabel->setColor({166, 166, 166});
    timeLabel->setTag(kTimeLabelTag);
    timeLabel->setAnchorPoint({0, 0});
    timeLabel->setPosition(win.width / 2 - 425, win.height / 2 + 207);
    addChild(timeLabel, -1, kTimeLabelTag);
    engine::Sprite* clock = engine::Sprite::create("MainGame/timeSp.png");
    clock->setPosition(timeLabel->getPositionX() + 5, timeLabel->getPositionY() + 46);
    addChild(clock, -1);
}

// ---- start and pause -------------------------------------------------------

void WritingFrame::startInterface() {
    const SceneManager* sound = SceneManager::getInstence();
    if (sound->musicOn) audio().resumeBackgroundMusic();
    playGatedEffect("Music/begin.mp3");
    // Only the first start begins the countdown: pauseInterface clears firstStartPending, and a
    // clock frozen by the overlay goes on by itself once the engine resumes.
    if (firstStartPending && wordIndex != wordCount()) countDown();
    if (!updateStarted) {
        scheduleUpdate();
        updateStarted = true;
    }
    removeChild(startMenu.get());
    // Leaving the stage triggers PauseLayer::onExit, which resumes the engine; the schedules
    // registered above begin to run from then.
    if (overlay) overlay->removeFromParent();
    overlay.reset();
    addChild(pauseMenu.get(), 0);
}

void WritingFrame::pauseInterface() {
    playGatedEffect("Music/begin.mp3");
    audio().pauseBackgroundMusic();
    removeChild(pauseMenu.get());
    firstStartPending = false;
    // The start menu sits at 5, above the overlay added next. The overlay takes z-order 0 but
    // arrives last, so it still darkens the siblings at 0 and below.
    addChild(startMenu.get(), 5);
    overlay = PauseLayer::create();
    addChild(overlay.get(), 0);
}

// ---- clock -------------------------------------------------------------------

void WritingFrame::countDown() {
    if (profile_.finishMenuFollowsClock && finishMenu) finishMenu->setEnabled(false);
    // The one-shot matters: bringNextWord unschedules updateTime after calling restartClock, so a
    // clock scheduled directly here would be cancelled at once.
    scheduleOnce(&WritingFrame::nextFinishwriteBtn, 0);
}

void WritingFrame::nextFinishwriteBtn() {
    if (profile_.finishMenuFollowsClock && finishMenu) finishMenu->setEnabled(true);
    schedule(&WritingFrame::updateTime, 0.01f);
    if (wordIndex == wordCount()) unschedule(&WritingFrame::updateTime);
}

void WritingFrame::updateTime(float dt) {
    setTouchEnabled(true);
    if (timeLeft > 0) timeLeft -= dt;
    if (timeLeft <= 0) {
        // Clamping gives exactly 0, the value the tracing screen's finish button compares against:
        // a page without strokes is filed only once the time is up. With 0.004 left and a step of
        // 0.01, the raw result would be -0.006.
        timeLeft = 0;
        setTouchEnabled(false);
    }
    showTimeLeft();
}

void WritingFrame::showTimeLeft() {
    if (timeLabel) timeLabel->setString(formatSeconds(timeLeft));
}

void WritingFrame::addPageAndMat() {
    const engine::Size win = winSize();
    pageBackground = engine::Sprite::create("MainGame/mainBg5.png");
    pageBackground->setPosition(win.width / 2, win.height / 2);
    addChild(pageBackground, -1);

    writingMat = engine::Sprite::create("MainGame/matts.png");
    writingMat->setPosition(win.width / 2, win.height / 2);
    addChild(writingMat, -1);
}

void WritingFrame::addPanelAndButtons() {
    const engine::Size win = winSize();
    thumbnailPanel = engine::NineSliceSprite::create("MainGame/empty.png");
    thumbnailPanel->setPreferredSize({125, 378});
    thumbnailPanel->setPosition(win.width / 2 - 387, win.height / 2);
    pageBackground->addChild(thumbnailPanel, 0);

    engine::MenuItemImage* finish =
        engine::MenuItemImage::create("MainGame/finish_btn_1.png", "MainGame/finish_btn_2.png",
                                      this, &WritingFrame::finishWriteBtn);
    finishMenu = engine::Menu::create(finish);
    finishMenu->setPosition(win.width / 2 + 410, win.height / 2 - 170);
    addChild(finishMenu, 0);

    engine::MenuItemImage* help =
        engine::MenuItemImage::create("MainGame/help_btn_1.png", "MainGame/help_btn_2.png", this,
                                      &WritingFrame::invokeTheHelpButton);
    engine::Menu* helpMenu = engine::Menu::create(help);
    helpMenu->setPosition(win.width / 2 + 420, win.height / 2 - 60);
    addChild(helpMenu, 0);
}

// ---- finishing a character -----------------------------------------------------

void WritingFrame::playFinishSound() { playGatedEffect("Music/finish.mp3"); }

void WritingFrame::showGradePicture(const char* picture) {
    const engine::Size win = winSize();
    engine::Sprite* grade = engine::Sprite::create(picture);
    grade->setPosition(win.width / 2, win.height / 2 + 80);
    addChild(grade, 3);
    grade->runAction(
        engine::Sequence::create(engine::DelayTime::create(2.5f), engine::RemoveSelf::create()));
}

void WritingFrame::filePage(bool passed) {
    // The order matters: the thumbnail's key uses the time recorded here, the picture must be
    // taken before the canvas is cleared, and the slot number moves on only after the thumbnail
    // has used it.
    recordFinishTime();
    sendThumbnailToPanel(makeThumbnail(), passed);
    ++thumbnailSlot;
    if (canvas) canvas->clear(0, 0, 0, 0);
}

void WritingFrame::bringNextWord() {
    // replaceWord works with the new index, so it is raised first. After the last character it
    // equals wordCount, and in the tracing screen the call then leads countNumber to schedule the
    // score view.
    ++wordIndex;
    replaceWord();
    hasDrawn = false;
    timeLeft = timeLimit;
    showTimeLeft();
    restartClock();
    setTouchEnabled(false);
    unschedule(&WritingFrame::updateTime);
}

void WritingFrame::recordFinishTime() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    // tm_year counts from 1900 and tm_mon from 0: the raw pair 100 and 11 is stored as 2000 and
    // 12.
    year = local.tm_year + 1900;
    month = local.tm_mon + 1;
    day = local.tm_mday;
    hour = local.tm_hour;
    minute = local.tm_min;
    second = local.tm_sec;
}

// Returns null when there is no canvas, mat or texture; sendThumbnailToPanel accepts that and
// still places the pass mark.
engine::Sprite* WritingFrame::makeThumbnail() {
    if (!canvas || !writingMat) return nullptr;
    char key[64];
    std::snprintf(key, sizeof key, "%s%d%02d%02d%02d%02d%02d.jpg", profile_.thumbnailKeyPrefix,
                  year, month, day, hour, minute, second);
    engine::Texture* page = engine::TextureCache::instance().addImage(canvas->newImage(true), key);
    if (!page) return nullptr;
    const engine::Size win = winSize();
    const engine::Size mat = writingMat->getContentSize();
    // Cuts the mat's area out of the full-screen canvas picture. For a 1000 x 700 window and a 500
    // x 400 mat the rectangle starts at (250, 150). Placed at the screen centre, the cut-out first
    // covers the spot it was written on, then flies to the panel.
    engine::Sprite* thumbnail = engine::Sprite::createWithTexture(
        page, {(win.width - mat.width) / 2, (win.height - mat.height) / 2, mat.width, mat.height});
    thumbnail->setPosition(win.width / 2, win.height / 2);
    addChild(thumbnail, 0);
    return thumbnail;
}

// The panel's position is read in the page background's space and used as a
// screen position: the two coincide because the background is W x H. Ten
// rows in the left column from the top, then the right column in the same
// rows.
void WritingFrame::sendThumbnailToPanel(engine::Sprite* thumbnail, bool passed) {
    const engine::Vec2 panel = thumbnailPanel->getPosition();
    const engine::Size size = thumbnailPanel->getContentSize();
    const float s = static_cast<float>(thumbnailSlot);
    const float top = panel.y + size.height / 2;
    engine::Vec2 target, mark;
    // With the panel 378 high, slot 1 lies 189 - 38 + 20 = 171 above its centre and slot 10 lies
    // 171 below. Slot 11 would be 209 below, past the lower edge at 189, so it goes to the right
    // column, where s - 10 = 1 puts it in the top row again.
    const float leftY = top - 38 * s + 20;
    if (leftY > panel.y - size.height / 2) {
        target = {panel.x - size.width / 2 + 30, leftY};
        mark = {panel.x - size.width / 2 + 50, leftY};
    } else {
        const float rightY = top - 38 * (s - 10) + 20;
        target = {panel.x + size.width / 2 - 40, rightY};
        mark = {panel.x + size.width / 2 - 20, rightY};
    }
    if (thumbnail) {
        thumbnail->runAction(engine::Spawn::create(engine::ScaleBy::create(2.0f, 0.06f),
                                                   engine::MoveTo::create(2.0f, target)));
    }
    if (!passed) return;
    engine::Sprite* good = engine::Sprite::create("MainGame/goodWord.png");
    good->setPosition(mark);
    good->runAction(
        engine::Spawn::create(engine::Blink::create(2.0f, 10), engine::FadeIn::create(2.0f)));
    addChild(good, 1);
    showFirework();
}

// ---- help page ---------------------------------------------------------------

void WritingFrame::invokeTheHelpButton() {
    const engine::Size win = winSize();
    overlay = PauseLayer::create();
    addChild(overlay.get(), 5);
    helpText = engine::Sprite::create("AboutUs/help_text.png");
    helpText->setPosition(win.width / 2, win.height / 2);
    overlay->addChild(helpText, profile_.helpContentZ);
    engine::MenuItemImage* back =
        engine::MenuItemImage::create("AboutUs/help_back_1.png", "AboutUs/help_back_2.png", this,
                                      &WritingFrame::invokeHelpBackButton);
    helpBackMenu = engine::Menu::create(back);
    // Puts the button 25 units above the text's lower edge: for a text 600 high, 275 below the
    // screen centre.
    helpBackMenu->setPosition(win.width / 2,
                              win.height / 2 - helpText->getContentSize().height / 2 + 25);
    helpBackMenu->setTouchPriority(kHelpBackPriority);
    overlay->addChild(helpBackMenu, profile_.helpContentZ);
}

void WritingFrame::invokeHelpBackButton() {
    // Taking the overlay off the stage resumes the engine through onExit. The text and the back
    // menu are its children and go with it, so both pointers are cleared.
    if (overlay) overlay->removeFromParentAndCleanup(false);
    overlay.reset();
    helpText = nullptr;
    helpBackMenu = nullptr;
}

// ---- sound and leaving -------------------------------------------------------

void WritingFrame::musicOnWithOff(engine::MenuItemToggle* toggle) {
    if (!toggle) return;
    SceneManager* sound = SceneManager::getInstence();
    sound->musicOn = switchOnAfterTap(sound->musicToggleState, toggle->getSelectedIndex());
    if (sound->musicOn) {
        audio().resumeBackgroundMusic();
    } else {
        audio().pauseBackgroundMusic();
    }
}

void WritingFrame::effectOnWithOff(engine::MenuItemToggle* toggle) {
    if (!toggle) return;
    SceneManager* sound = SceneManager::getInstence();
    sound->effectsOn = switchOnAfterTap(sound->effectsToggleState, toggle->getSelectedIndex());
    if (sound->effectsOn) {
        audio().resumeAllEffects();
    } else {
        audio().pauseAllEffects();
    }
}

void WritingFrame::backScene() {
    SceneManager* sound = SceneManager::getInstence();
    sound->musicToggleState = false;
    if (sound->effectsOn) {
        audio().playEffect("Music/startGame.mp3");
    } else {
        audio().pauseAllEffects();
    }
    // A toggle is built from effectsOn, but its taps are decoded with effectsToggleState. Copying
    // the value here makes the two agree for the next screen, as long as neither changes in
    // between.
    sound->effectsToggleState = sound->effectsOn;
    engine::Director::instance().replaceScene(
        engine::TransitionFade::create(1.0f, MainView::scene()));
}

// ---- what the sheet shows ----------------------------------------------------

void WritingFrame::countNumber(int n) {
    // n is the number of characters already finished, and the picture shows how many remain: with
    // 20 characters, n = 0 loads 20.png and n = 19 loads 1.png. At n = 20 the score follows after
    // 2 s, the time the last thumbnail needs to reach the panel.
    const int count = wordCount();
    if (n == count) {
        scheduleOnce(&WritingFrame::scoreLayer, 2.0f);
        return;
    }
    if (n < 0 || n > count) return;
    if (numberSprite && n > 0) removeChild(numberSprite.get());
    const engine::Size win = winSize();
    char path[48];
    std::snprintf(path, sizeof path, "MainGame/number/%d.png", count - n);
    numberSprite = engine::Sprite::create(path);
    numberSprite->setPosition(win.width / 2 + 355, win.height / 2 + 225);
    addChild(numberSprite.get(), 0);
    numberSprite->runAction(engine::Sequence::create(engine::ScaleTo::create(0.2f, 1.3f),
                                                     engine::ScaleTo::create(0.8f, 1.0f)));
}

void WritingFrame::reminderWord(int n) {
    for (int card = 0; card < 3; ++card) {
        // The card number indexes both the profile's triggers and reminderCards, so the two must
        // keep the same order. The return after a match means at most one card per call.
        if (profile_.reminderTriggers[card] != n) continue;
        const engine::Size win = winSize();
        const ReminderCard& reminder = reminderCards[card];
        reminderSprite = engine::Sprite::create(reminder.picture);
        reminderSprite->setPosition(win.width / 2 + reminder.dx, win.height / 2 + reminder.dy);
        // The voice explains the character, so it speaks whatever the effects switch says.
        audio().playEffect(reminder.voice);
        addChild(reminderSprite.get(), 10);
        scheduleOnce(&WritingFrame::removedReminderWord, 3.0f);
        return;
    }
}

void WritingFrame::removedReminderWord() {
    if (reminderSprite) removeChild(reminderSprite.get());
}

void WritingFrame::showFirework() {
    const engine::Size win = winSize();
    engine::ParticleSystem* burst = engine::ParticleSystem::create("MainGame/firework.plist");
    burst->setPosition(win.width / 2, win.height / 2);
    burst->setScale(1.2f);
    addChild(burst, 100);
}

void WritingFrame::update(float) {
    if (!bgTile1 || !bgTile2) return;
    bgTile1->setPositionX(bgTile1->getPositionX() - 0.5f);
    bgTile2->setPositionX(bgTile2->getPositionX() - 0.5f);
    const float width1 = bgTile1->getContentSize().width;
    const float width2 = bgTile2->getContentSize().width;
    // A tile that has fully passed the left edge is put behind the other, 2 units early so that no
    // gap opens. With both 1000 wide, tile 1 reaches -1000 while tile 2 stands at 0, and continues
    // at 998, overlapping tile 2's right end by 2 units.
    if (bgTile1->getPositionX() <= -width1) bgTile1->setPositionX(width2 - 2);
    if (bgTile2->getPositionX() <= -width2) bgTile2->setPositionX(width1 - 2);
}

// ---- the end -------------------------------------------------------------------

void WritingFrame::scoreLayer() {
    ScoreView* score = ScoreView::create();
    if (!score) return;
    // The profile picks the rule, and only the matching getter is asked: 12 passed characters give
    // four stars, for example. The result is set before the view joins the stage, because nothing
    // in it moves until then; None adds it without any result state.
    const ScoreState state = profile_.scoreRule == ScoreRule::CharactersPassed
                                 ? scoreStateForPassedCount(charactersPassed())
                                 : scoreStateForPerfectRatio(perfectRatio());
    switch (state) {
        case ScoreState::Failure:
            score->scoreFailureState();
            break;
        case ScoreState::Star3:
            score->scoreStar3();
            break;
        case ScoreState::Star4:
            score->scoreStar4();
            break;
        case ScoreState::Star5:
            score->scoreStar5();
            break;
        case ScoreState::None:
            break;
    }
    addChild(score, 10);
}
