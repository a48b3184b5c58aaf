// The writing-screen frame as the child meets it on the tracing sheet: the
// start overlay, the clock, pausing, the help page, the sound toggles, the
// remaining-count picture and the reminder cards.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/state/SceneManager.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Label.h"
#include "engine/scene/Transition.h"
#include "tests/screens/writing/WritingHarness.h"

namespace writing_test {
namespace {

using engine::Director;

// Opens a tracing sheet in the headless host, acts on it through WritingHarness and checks the
// pictures on stage, the clock label and the calls in the audio log. A new sheet waits behind the
// start overlay with the director paused, so each test has to tap start, by hand or through
// start(), before the clock runs and the sheet takes strokes. The sound switches live in
// SceneManager and not in the sheet, so they can be set before a sheet is built and carry over
// from one sheet to the next.
std::string clockText(const WritingHarness& h) {
    return h.host.findByTag(WritingFrame::kTimeLabelTag)->text();
}

// Reads the number back from the label's text, so it is only as fine as the two decimals shown.
// Comparisons on it therefore allow 0.05.
double clockSeconds(const WritingHarness& h) { return std::stod(clockText(h)); }

TEST(WritingFrame, FirstStartIsBehindTheOverlayWithOnlyTheStartButtonAlive) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    ASSERT_TRUE(sheet);
    EXPECT_TRUE(Director::instance().isPaused());
    EXPECT_TRUE(h.host.findByClass("PauseLayer"));
    EXPECT_EQ(clockText(h), "17.00");
    EXPECT_TRUE(h.shown("MainGame/number/20.png"));
    EXPECT_FALSE(h.shown("MainGame/pause_up.png"));
    EXPECT_FALSE(sheet->isTouchEnabled());
    EXPECT_EQ(h.calls("playBackgroundMusic"), 1);
    // Drops the music start from the log, so that the emptiness check below speaks only of the
    // taps.
    h.audio->clearLog();

    for (const char* button :
         {"MainGame/help_btn_1.png", "MainGame/finish_btn_1.png", "MainGame/back_up.png",
          "MainGame/music.png", "MainGame/effect.png"}) {
        // A true result means the button was on stage and was tapped, not that it answered. The
        // checks after the loop show that it did not.
        EXPECT_TRUE(h.tap(button)) << button;
    }
    EXPECT_TRUE(h.audio->log().empty()) << "no button under the overlay made a sound";
    EXPECT_TRUE(h.shown("MainGame/music.png")) << "the toggles did not turn";
    EXPECT_TRUE(h.shown("MainGame/effect.png"));
    EXPECT_FALSE(h.shown("AboutUs/help_text.png"));
    EXPECT_TRUE(SceneManager::getInstence()->musicOn);
    EXPECT_TRUE(SceneManager::getInstence()->musicToggleState);

    ASSERT_TRUE(h.tap("MainGame/start_up.png"));
    EXPECT_FALSE(Director::instance().isPaused());
    EXPECT_FALSE(h.host.findByClass("PauseLayer"));
    EXPECT_FALSE(h.shown("MainGame/start_up.png"));
    EXPECT_TRUE(h.shown("MainGame/pause_up.png"));
    EXPECT_EQ(h.effectsPlayed("Music/begin.mp3"), 1);
    EXPECT_EQ(h.calls("resumeBackgroundMusic"), 1);
    // 0.1 s is six frames at 60 a second, far less than the harness's usual limit of 4 s.
    EXPECT_TRUE(h.waitUntilWritable(0.1)) << "the clock's first tick opens the sheet";
}

TEST(WritingFrame, WithTheMusicSwitchOffTheMusicStartsButStartDoesNotResumeIt) {
    WritingHarness h;
    // Set before the sheet is built, so that both the opening and the tap on start happen with the
    // switch off.
    SceneManager::getInstence()->musicOn = false;
    h.openTracing();
    h.start();
    EXPECT_EQ(h.calls("playBackgroundMusic"), 1);
    EXPECT_EQ(h.calls("resumeBackgroundMusic"), 0);
    EXPECT_TRUE(h.audio->isMusicPlaying());
}

TEST(WritingFrame, TheClockCountsRealSecondsAndPausingNeitherResetsNorReArmsIt) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    h.host.advance(2.0);
    // 17 less 2 gives 15. The tolerance covers the tick that start() has already waited for.
    EXPECT_NEAR(clockSeconds(h), 15.0, 0.05);

    ASSERT_TRUE(h.tap("MainGame/pause_up.png"));
    EXPECT_TRUE(h.audio->isMusicPaused());
    EXPECT_TRUE(h.host.findByClass("PauseLayer"));
    // Kept as text, so a change of even one hundredth during the pause fails the comparison.
    const std::string frozen = clockText(h);
    h.host.advance(5.0);
    EXPECT_EQ(clockText(h), frozen);
    EXPECT_FALSE(h.tap("MainGame/pause_up.png")) << "the pause button is gone while paused";

    ASSERT_TRUE(h.tap("MainGame/start_up.png"));
    // The same start picture ends both the first wait and a pause. The flag must stay down here,
    // or the resume would count as a first start.
    EXPECT_FALSE(sheet->firstStartPending);
    h.host.advance(3.0);
    EXPECT_NEAR(clockSeconds(h), std::stod(frozen) - 3.0, 0.05) << "it went on where it stood";
}

TEST(WritingFrame, TheClockStopsAtZeroAndTheSheetTakesNoTouchesUntilTheNextCharacter) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    // One second more than the 17 s on the clock, so it has run out whatever start() used up.
    h.host.advance(18.0);
    EXPECT_EQ(clockText(h), "0.00");
    EXPECT_FALSE(sheet->isTouchEnabled());
    h.host.advance(1.0);
    EXPECT_EQ(clockText(h), "0.00") << "it keeps ticking without going negative";
    EXPECT_FALSE(sheet->isTouchEnabled());

    // No character has been finished, so index 0 is still the current one and these are its own
    // checkpoints. On an open sheet the stroke would count, which makes the three checks below
    // meaningful.
    h.traceCheckpoints(0, 20);
    EXPECT_EQ(sheet->chainCount, 0);
    EXPECT_FALSE(sheet->hasDrawn);
    EXPECT_EQ(sheet->canvas->canvas().drawnBounds().size.width, 0) << "no ink";
}

TEST(WritingFrame, TheHelpPageLetsOnlyItsBackButtonWorkAndResumesTheClock) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    h.start();
    h.host.advance(1.0);
    ASSERT_TRUE(h.tap("MainGame/help_btn_1.png"));
    EXPECT_TRUE(h.shown("AboutUs/help_text.png"));
    EXPECT_EQ(sheet->helpText->getZOrder(), 2);
    EXPECT_EQ(sheet->overlay->getZOrder(), 5);
    EXPECT_TRUE(Director::instance().isPaused());
    const std::string frozen = clockText(h);
    h.host.advance(2.0);
    EXPECT_EQ(clockText(h), frozen);

    // Finish would normally move on to the next character. An unchanged index and an empty log
    // together show that the tap had no effect.
    const int wordBefore = sheet->wordIndex;
    h.audio->clearLog();
    EXPECT_TRUE(h.tap("MainGame/finish_btn_1.png"));
    EXPECT_TRUE(h.tap("MainGame/pause_up.png"));
    EXPECT_TRUE(h.audio->log().empty());
    EXPECT_EQ(sheet->wordIndex, wordBefore);

    ASSERT_TRUE(h.tap("AboutUs/help_back_1.png"));
    EXPECT_FALSE(h.shown("AboutUs/help_text.png"));
    EXPECT_FALSE(Director::instance().isPaused());
    h.host.advance(1.0);
    // Measured from the frozen reading, so neither the two seconds spent on the help page nor a
    // restart from 17 would pass.
    EXPECT_NEAR(clockSeconds(h), std::stod(frozen) - 1.0, 0.05);
}

// One row of the table below. Each tap swaps the toggle's two items, so an odd number of taps
// leaves item 1 selected and an even number item 0. In {false, 1, true} the toggle is built off,
// one tap selects item 1 and the switch ends on.
struct ToggleCase {
    bool stateAtBuild;  // the switch when the toggle was built
    // Given to the music toggle and the effects toggle alike.
    int taps;
    bool switchAfter;
};

// Carries nothing but the row. Each run builds its own harness in the test body.
class SoundToggleTest : public ::testing::TestWithParam<ToggleCase> {};

// With s the state at build time and i the selected item after the tap:
// (s, i) = (true, 1) off, (true, 0) on, (false, 0) off, (false, 1) on.
TEST_P(SoundToggleTest, TheSelectedItemAndTheStateAtBuildTimeGiveTheSwitch) {
    WritingHarness h;
    const ToggleCase c = GetParam();
    SceneManager* sound = SceneManager::getInstence();
    // Both the switch and the toggle's state are set before openTracing(), because the sheet picks
    // its first pictures while it is being built.
    sound->musicOn = sound->musicToggleState = c.stateAtBuild;
    sound->effectsOn = sound->effectsToggleState = c.stateAtBuild;
    h.openTracing();
    h.start();
    const char* musicFirst = c.stateAtBuild ? "MainGame/music.png" : "MainGame/unMusic.png";
    const char* effectsFirst = c.stateAtBuild ? "MainGame/effect.png" : "MainGame/unEffect.png";
    ASSERT_TRUE(h.shown(musicFirst)) << "the first item shows the switch as it stood";
    ASSERT_TRUE(h.shown(effectsFirst));
    for (int i = 0; i < c.taps; ++i) {
        // The picture changes with each tap, so even rounds look for the first picture and odd
        // rounds for the other. With {true, 2} that is music.png, then unMusic.png.
        ASSERT_TRUE(h.tap(i % 2 == 0
                              ? musicFirst
                              : (c.stateAtBuild ? "MainGame/unMusic.png" : "MainGame/music.png")));
        ASSERT_TRUE(
            h.tap(i % 2 == 0 ? effectsFirst
                             : (c.stateAtBuild ? "MainGame/unEffect.png" : "MainGame/effect.png")));
    }
    EXPECT_EQ(sound->musicOn, c.switchAfter);
    EXPECT_EQ(sound->effectsOn, c.switchAfter);
    // Effects are tapped after music in each round and every row has at least one tap, so the last
    // entry comes from the effects toggle.
    const engine::AudioEvent& last = h.audio->log().back();
    EXPECT_EQ(last.call, c.switchAfter ? "resumeAllEffects" : "pauseAllEffects");
    EXPECT_EQ(h.audio->isMusicPaused(), !c.switchAfter);
}

// Both starting states with one tap and with two: one tap turns the switch over, two bring it
// back.
INSTANTIATE_TEST_SUITE_P(FourRows, SoundToggleTest,
                         ::testing::Values(ToggleCase{true, 1, false}, ToggleCase{true, 2, true},
                                           ToggleCase{false, 2, false},
                                           ToggleCase{false, 1, true}));

TEST(WritingFrame, TheBackButtonCrossFadesHomeAndTheNextSheetShowsTheSwitchesAsLeft) {
    WritingHarness h;
    h.openTracing();
    h.start();
    ASSERT_TRUE(h.tap("MainGame/music.png"));   // music off
    ASSERT_TRUE(h.tap("MainGame/effect.png"));  // effects off
    // Forgets the pauseAllEffects call made by the toggle itself, so the one counted below comes
    // from leaving the sheet.
    h.audio->clearLog();
    ASSERT_TRUE(h.tap("MainGame/back_up.png"));
    SceneManager* sound = SceneManager::getInstence();
    EXPECT_FALSE(sound->effectsToggleState);
    EXPECT_EQ(h.effectsPlayed("Music/startGame.mp3"), 0) << "effects are off";
    EXPECT_EQ(h.calls("pauseAllEffects"), 1);
    // The change of scene is looked for one frame after the tap, not inside it.
    h.host.step();
    auto* fade = dynamic_cast<engine::TransitionFade*>(Director::instance().getRunningScene());
    ASSERT_TRUE(fade) << "a cross-fade to the main menu";
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    EXPECT_TRUE(h.host.findByClass("MainView"));
    // Outlasts the 1 s fade, so the next sheet opens from a settled menu. The fade pointer must
    // not be used after this.
    h.host.advance(1.1);

    // Back on a sheet, both toggles show "off" first, and one tap each turns
    // the switches on again.
    h.openTracing();
    // The toggles do not answer under the start overlay, so it has to go before they are tapped.
    h.start();
    ASSERT_TRUE(h.shown("MainGame/unMusic.png"));
    ASSERT_TRUE(h.shown("MainGame/unEffect.png"));
    ASSERT_TRUE(h.tap("MainGame/unMusic.png"));
    ASSERT_TRUE(h.tap("MainGame/unEffect.png"));
    EXPECT_TRUE(sound->musicOn);
    EXPECT_TRUE(sound->effectsOn);
}

TEST(WritingFrame, TheRemainingCountGoesFrom20To1AndStaysAt1UntilTheScore) {
    WritingHarness h;
    h.openTracing();
    h.start();
    for (int index = 0; index < 20; ++index) {
        char picture[48];
        std::snprintf(picture, sizeof picture, "MainGame/number/%d.png", 20 - index);
        EXPECT_TRUE(h.shown(picture)) << picture;
        // Exactly one match, so the picture is not stacked twice on the sheet.
        EXPECT_EQ(hosts::findAllByPicture(h.host.root(), picture).size(), 1u);
        // A scribble is enough to finish a character, so the count goes down without any
        // checkpoint being reached.
        h.writeCharacter(0);
    }
    EXPECT_TRUE(h.shown("MainGame/number/1.png"));
    // The two advances bracket a wait of about 2 s: no score after 1.9 s, the score by 2.1 s.
    h.host.advance(1.9);
    EXPECT_TRUE(h.shown("MainGame/number/1.png"));
    EXPECT_FALSE(h.host.findByClass("ScoreView"));
    h.host.advance(0.2);
    EXPECT_TRUE(h.host.findByClass("ScoreView"));
}

TEST(WritingFrame, ReminderCardsSpeakAtCharacters5And10And15EvenWithEffectsOff) {
    WritingHarness h;
    h.openTracing();
    h.start();
    ASSERT_TRUE(h.tap("MainGame/effect.png"));  // effects off
    struct Card {
        // Counted from 0, so index 4 is the fifth character.
        int index;
        const char* picture;
        const char* voice;
        Vec2 at;
    };
    const Card cards[] = {{4, "MainGame/theWord4.png", "Music/effect_4.wav", {598, 155}},
                          {9, "MainGame/theWord9.png", "Music/effect_9.wav", {493, 160}},
                          {14, "MainGame/theWord14.png", "Music/effect_14.wav", {493, 160}}};
    for (const Card& card : cards) {
        while (h.tracing()->wordIndex < card.index) h.writeCharacter(0);
        // The loop stops as soon as the index is reached, so the card must be there straight after
        // the previous character is finished.
        engine::Node* shown = h.shown(card.picture);
        ASSERT_TRUE(shown) << card.picture;
        EXPECT_EQ(shown->getPosition(), card.at);
        // The log is not cleared in this test, so this means once since the sheet was opened.
        EXPECT_EQ(h.effectsPlayed(card.voice), 1);
        h.host.advance(2.9);
        EXPECT_TRUE(h.shown(card.picture));
        h.host.advance(0.2);
        EXPECT_FALSE(h.shown(card.picture)) << "taken away after 3 s";
    }
    // Fourteen characters have been finished by now without this sound. The switch really is off,
    // and the card voices are the exception to it.
    EXPECT_EQ(h.effectsPlayed("Music/finish.mp3"), 0);
}

TEST(WritingFrame, TheBackgroundScrollsHalfAUnitAFrameOnceStartedAndTheTilesTakeTurns) {
    WritingHarness h;
    MainGameScene* sheet = h.openTracing();
    engine::Sprite* tile1 = sheet->bgTile1;
    engine::Sprite* tile2 = sheet->bgTile2;
    ASSERT_TRUE(tile1 && tile2);
    // Each tile comes back at a place worked out from the other tile's width, so both widths are
    // needed.
    const float w1 = tile1->getContentSize().width;
    const float w2 = tile2->getContentSize().width;
    EXPECT_EQ(tile1->getPosition(), (Vec2{0, 318}));
    EXPECT_EQ(tile2->getPosition(), (Vec2{w1, 318}));
    EXPECT_EQ(tile1->getZOrder(), -10);
    h.host.step(10);
    EXPECT_EQ(tile1->getPositionX(), 0) << "still under the start overlay";

    ASSERT_TRUE(h.tap("MainGame/start_up.png"));
    // Read after the tap, so frames the tap may have used do not count among the ten below.
    const float x1 = tile1->getPositionX();
    h.host.step(10);
    // Ten frames of half a unit each make 5.
    EXPECT_FLOAT_EQ(tile1->getPositionX(), x1 - 5);
    EXPECT_FLOAT_EQ(tile2->getPositionX(), tile1->getPositionX() + w1);

    // A tile that has scrolled its whole width off the left edge comes back
    // behind the other one, 2 units over it.
    tile1->setPositionX(-w1 + 0.5f);
    // The tile stood half a unit short of its full width, so this one step brings it to exactly
    // -w1, which already counts as scrolled off.
    h.host.step();
    EXPECT_FLOAT_EQ(tile1->getPositionX(), w2 - 2);
    // A quarter unit short this time, so the step overshoots to -w2 - 0.25. The tile still lands
    // at exactly w1 - 2: the overshoot is not carried over.
    tile2->setPositionX(-w2 + 0.25f);
    h.host.step();
    EXPECT_FLOAT_EQ(tile2->getPositionX(), w1 - 2);

    ASSERT_TRUE(h.tap("MainGame/pause_up.png"));
    const float paused = tile1->getPositionX();
    h.host.step(10);
    EXPECT_EQ(tile1->getPositionX(), paused) << "the pause overlay stops the scrolling";
}

}  // namespace
}  // namespace writing_test
