// The score screen over a finished writing screen: what each result state
// shows and plays, the fireworks, the touch blocking, and the two buttons.
#include "screens/results/ScoreView.h"

#include <gtest/gtest.h>

#include <string>

#include "app/state/GameManage.h"
#include "app/state/SceneManager.h"
#include "engine/render/Texture.h"
#include "engine/scene/Menu.h"
#include "engine/scene/ParticleSystem.h"
#include "engine/scene/Scene.h"
#include "engine/scene/TileMap.h"
#include "engine/scene/Transition.h"
#include "hosts/shared/SceneQuery.h"
#include "screens/calligraphy/AddWordScene.h"
#include "tests/screens/writing/WritingHarness.h"

namespace writing_test {
namespace {

using engine::Director;
using hosts::findAllByPicture;

// A screen beneath the score layer with a button and a touch handler of its
// own, registered before the score layer as a writing screen's are.
class Beneath : public engine::Layer {
public:
    // Stops when the base fails, before a child is made or touches are switched on.
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        // A blank image made in memory is enough, since only the button's area matters here.
        engine::Sprite* face = engine::Sprite::createWithTexture(
            engine::Texture::create(engine::Image(60, 60), "test/beneath.png"));
        engine::MenuItem* item = engine::MenuItemSprite::create(face, nullptr);
        item->setTarget(this, &Beneath::pressed);
        // This is the very point NothingBeneathReactsToTouches taps. The menu sits at the origin,
        // so it is also the point on the layer.
        item->setPosition(100, 100);
        engine::Menu* menu = engine::Menu::create(item);
        menu->setPosition(0, 0);
        addChild(menu);
        return true;
    }
    void touchesBegan(const std::vector<engine::Touch*>&) override { ++touches; }
    void pressed() { ++presses; }
    int touches = 0;
    int presses = 0;
};

// None calls no result method at all, which leaves just what the layer brings by itself.
enum class State { None, Star3, Star4, Star5, Failure };

// Puts a ScoreView over a Beneath layer and offers searches for the parts that tests count.
struct ScoreHarness : WritingHarness {
    explicit ScoreHarness(engine::DeviceProfile profile = engine::DeviceProfile::Android,
                          engine::Size size = {1136, 640})
        : WritingHarness(profile, size) {}

    // Runs the lower screen first, then builds the score layer on it, as happens after writing.
    // The caller decides when the next step runs, so time spent on the result starts at zero when
    // this returns.
    ScoreView* show(State state) {
        engine::Scene* scene = engine::Scene::create();
        beneath = engine::createNode<Beneath>();
        scene->addChild(beneath);
        host.runScene(scene);
        host.step();
        ScoreView* score = ScoreView::create();
        switch (state) {
            case State::Star3:
                score->scoreStar3();
                break;
            case State::Star4:
                score->scoreStar4();
                break;
            case State::Star5:
                score->scoreStar5();
                break;
            case State::Failure:
                score->scoreFailureState();
                break;
            case State::None:
                break;
        }
        // The result is set before the layer joins the running scene, so the delays in the tests
        // count from here. Order 10 puts it above the menu of the screen beneath.
        beneath->addChild(score, 10);
        return score;
    }
    // Counts the firework nodes present. Finished bursts stay in the tree, so this is also the
    // number fired so far.
    int fireworks() const {
        return static_cast<int>(
            findAllByPicture(host.root(), "ScoreView/success/ExplodingRing.plist").size());
    }
    std::vector<engine::Node*> goldStars() const {
        std::vector<engine::Node*> stars;
        for (engine::Node* node : hosts::findAllByClass(host.root(), "Sprite")) {
            // Matches any single-digit frame, from star0001.png on, so a star is found whichever
            // one it shows. The empty slots begin with "ScoreView/" and are left out.
            if (node->picture().rfind("star000", 0) == 0) stars.push_back(node);
        }
        return stars;
    }
    // Null until show() has run.
    Beneath* beneath = nullptr;
};

// Uses State::None, so what is found here owes nothing to a result method.
TEST(ScoreView, TheBackdropAndTheButtonsAreThereWhateverTheResult) {
    ScoreHarness h;
    h.show(State::None);
    engine::Node* shadow = h.shown("ScoreView/shadow.png");
    ASSERT_TRUE(shadow);
    EXPECT_EQ(shadow->getContentSize(), (engine::Size{1136, 640}));
    EXPECT_EQ(shadow->getPosition(), (Vec2{568, 320}));
    engine::Node* home = h.shown("ScoreView/button/backHome_up.png");
    engine::Node* restart = h.shown("ScoreView/button/reStart_up.png");
    ASSERT_TRUE(home && restart);
    const engine::Rect homeRect = hosts::screenRect(home);
    const engine::Rect restartRect = hosts::screenRect(restart);
    EXPECT_NEAR(restartRect.minX() - homeRect.maxX(), 5, 1e-3) << "back home left, 5 apart";
    // The pair is centred as a whole, at half of 1136, whatever the widths of the two pictures.
    EXPECT_NEAR((homeRect.minX() + restartRect.maxX()) / 2, 568, 1e-3);
    EXPECT_NEAR(homeRect.midY(), 90, 1e-3);
    EXPECT_FALSE(h.shown("ScoreView/scoreBgS.png"));
    EXPECT_FALSE(h.shown("ScoreView/failure.png"));
    h.host.advance(1.2);
    // The first burst comes at about 0.1 s and the second within the following second, so both are
    // there by 1.2 s, even without a result.
    EXPECT_EQ(h.fireworks(), 2);
}

TEST(ScoreView, NothingBeneathReactsToTouches) {
    ScoreHarness h;
    h.show(State::Star3);
    h.host.step();
    // The first tap would press the button beneath. The second lands on empty space and would
    // reach only the layer's own touch handler.
    h.host.tap({100, 100});
    h.host.tap({600, 500});
    EXPECT_EQ(h.beneath->presses, 0);
    EXPECT_EQ(h.beneath->touches, 0);
}

struct StarsCase {
    State state;
    int stars;
};

class StarsTest : public ::testing::TestWithParam<StarsCase> {};

// The slots are 125 apart from x 318, so the five lie at 318, 443, 568, 693 and 818 with the
// middle one in the screen's centre. Gold stars sit 8 units lower than the slots.
TEST_P(StarsTest, GoldStarsCoverTheLeftmostSlotsAndShineInTurn) {
    const StarsCase c = GetParam();
    ScoreHarness h;
    h.show(c.state);
    EXPECT_EQ(findAllByPicture(h.host.root(), "ScoreView/star_down.png").size(), 5u);
    for (int k = 0; k < 5; ++k) {
        EXPECT_EQ(findAllByPicture(h.host.root(), "ScoreView/star_down.png")[k]->getPosition(),
                  (Vec2{318.0f + 125 * k, 338}));
    }
    std::vector<engine::Node*> stars = h.goldStars();
    ASSERT_EQ(stars.size(), static_cast<std::size_t>(c.stars));
    // Relies on the search returning stars from left to right, so index i is both the slot and the
    // place in the shining order.
    for (int i = 0; i < c.stars; ++i) {
        EXPECT_EQ(stars[i]->getPosition(), (Vec2{318.0f + 125 * i, 330}));
        EXPECT_FLOAT_EQ(stars[i]->getScale(), 0.7f);
        EXPECT_EQ(stars[i]->picture(), "star0001.png");
    }
    // Star i starts shining 0, 0.5, 0.8, 1.1 or 1.4 s after the layer is shown.
    const double delays[5] = {0, 0.5, 0.8, 1.1, 1.4};
    double now = 0;
    // Moves to a time counted from the start instead of by a step: after at(0.15), at(0.45)
    // advances 0.3 s. Times must not go backwards.
    auto at = [&](double t) {
        h.host.advance(t - now);
        now = t;
    };
    for (int i = 0; i < c.stars; ++i) {
        if (delays[i] > 0) {
            // Checked 0.05 s before and 0.15 s after each start. The closest starts are 0.3 s
            // apart, so these moments stay in order.
            at(delays[i] - 0.05);
            EXPECT_EQ(stars[i]->picture(), "star0001.png") << "star " << i << " not yet";
        }
        at(delays[i] + 0.15);
        EXPECT_EQ(stars[i]->picture(), "star0002.png") << "star " << i << " shining";
    }
    at(3.0);
    // By 3 s even the last star, begun at 1.4 s, has come to rest on its final frame.
    for (engine::Node* star : stars) EXPECT_EQ(star->picture(), "star0004.png");
}

INSTANTIATE_TEST_SUITE_P(States, StarsTest,
                         ::testing::Values(StarsCase{State::Star3, 3}, StarsCase{State::Star4, 4},
                                           StarsCase{State::Star5, 5}));

TEST(ScoreView, SuccessJumpsTheRabbitOnceAndLoopsTheLight) {
    ScoreHarness h;
    h.show(State::Star5);
    EXPECT_EQ(h.effectsPlayed("Music/win.mp3"), 1);
    std::vector<engine::Node*> rabbits;
    for (engine::Node* node : hosts::findAllByClass(h.host.root(), "Sprite")) {
        // The picture must begin with "rabbit", so the crying rabbit's frames would not match.
        if (node->picture().rfind("rabbit", 0) == 0) rabbits.push_back(node);
    }
    ASSERT_EQ(rabbits.size(), 1u);
    engine::Node* rabbit = rabbits.front();
    EXPECT_EQ(rabbit->getPosition(), (Vec2{218, 180}));
    EXPECT_FLOAT_EQ(rabbit->getScale(), 1.3f);
    engine::Node* light = h.shown("light0001.png");
    ASSERT_TRUE(light);
    const float panelHeight = h.shown("ScoreView/scoreBgS.png")->getContentSize().height;
    // 320 is half the screen height. Dividing by 2.1 rather than 2.5 puts the light a little
    // higher than the title.
    EXPECT_NEAR(light->getPositionY(), 320 + panelHeight / 2.1f, 1e-3);
    engine::Node* title = h.shown("ScoreView/success/finish.png");
    ASSERT_TRUE(title);
    EXPECT_NEAR(title->getPositionY(), 320 + panelHeight / 2.5f, 1e-3);
    h.host.advance(1.9);
    EXPECT_EQ(rabbit->picture(), "rabbit0023.png");
    // Three more seconds would show a second jump if the animation looped.
    h.host.advance(3.0);
    EXPECT_EQ(rabbit->picture(), "rabbit0023.png") << "it stays on its last frame";
    const std::string lightNow = light->picture();
    // Compares two moments almost 5 s in, when an animation that runs once like the rabbit's has
    // long stopped.
    h.host.advance(0.125);
    EXPECT_NE(light->picture(), lightNow) << "the light still turns";
}

TEST(ScoreView, OnTheIPadTheLightSitsAtAFixedHeight) {
    ScoreHarness h(engine::DeviceProfile::iPad, {1024, 768});
    h.show(State::Star4);
    engine::Node* light = h.shown("light0001.png");
    ASSERT_TRUE(light);
    // Half of 768 plus 310 gives 694; the panel's height plays no part here.
    EXPECT_EQ(light->getPosition(), (Vec2{512, 384 + 310}));
}

TEST(ScoreView, FailureIsSilentButForItsSoundAndShowsNoFirework) {
    ScoreHarness h;
    // Music has to be playing first, otherwise the pause checked below would prove nothing.
    engine::AudioEngine::instance().playBackgroundMusic("Music/dabeizhou.mp3", true);
    h.audio->clearLog();
    h.show(State::Failure);
    // Long enough for several bursts at the pace of the success screen, so a count of 0 means that
    // none are fired.
    h.host.advance(6.0);
    EXPECT_EQ(h.fireworks(), 0);
    int effects = 0;
    // The comparison adds 1 or 0. Exactly one effect in total, together with the next check, means
    // the failure sound and nothing else.
    for (const engine::AudioEvent& e : h.audio->log()) effects += e.call == "playEffect";
    EXPECT_EQ(effects, 1);
    EXPECT_EQ(h.effectsPlayed("Music/fall.mp3"), 1);
    EXPECT_TRUE(h.audio->isMusicPaused());
    EXPECT_TRUE(h.shown("ScoreView/failure.png"));
    EXPECT_FALSE(h.shown("ScoreView/scoreBgS.png"));
    engine::Node* comeOn = h.shown("ScoreView/comeOn.png");
    ASSERT_TRUE(comeOn);
    EXPECT_EQ(comeOn->getZOrder(), 1000);
    EXPECT_EQ(comeOn->getPosition(), (Vec2{568, 220}));
    std::vector<engine::Node*> crying;
    for (engine::Node* node : hosts::findAllByClass(h.host.root(), "Sprite")) {
        if (node->picture().rfind("cryrabbit000", 0) == 0) crying.push_back(node);
    }
    ASSERT_EQ(crying.size(), 1u);
    EXPECT_EQ(crying[0]->getPosition(), (Vec2{948, 180}));
    const std::string before = crying[0]->picture();
    // One frame of the crying lasts less than this, and after 6 s only a looping animation still
    // changes.
    h.host.advance(0.08);
    EXPECT_NE(crying[0]->picture(), before) << "the crying goes on";
}

TEST(ScoreView, FireworksBurst101TimesAtRandomPlacesAndSizes) {
    ScoreHarness h;
    h.show(State::Star3);
    // At 0.05 s nothing has burst, at 0.15 s one has, and at 1.15 s two.
    h.host.advance(0.05);
    EXPECT_EQ(h.fireworks(), 0);
    h.host.advance(0.1);
    EXPECT_EQ(h.fireworks(), 1) << "the first 0.1 s after the layer is shown";
    h.host.advance(1.0);
    EXPECT_EQ(h.fireworks(), 2);
    h.host.advance(110);
    // The nodes stay after bursting, so this is the full count, and the effect must have been
    // played once for each.
    EXPECT_EQ(h.fireworks(), 101);
    EXPECT_EQ(h.effectsPlayed("Music/Fireworks.mp3"), 101);
    // Start values lie outside the possible range, so the first burst replaces all four.
    float minX = 1e9, maxX = -1e9, minScale = 9, maxScale = 0;
    for (engine::Node* burst :
         findAllByPicture(h.host.root(), "ScoreView/success/ExplodingRing.plist")) {
        const Vec2 p = burst->getPosition();
        EXPECT_GE(p.x, 50);
        EXPECT_LE(p.x, 1009);
        EXPECT_GE(p.y, 50);
        // The upper bound is above the screen height of 640, so a burst may be placed a little
        // over the top edge.
        EXPECT_LE(p.y, 689);
        EXPECT_EQ(p.x, static_cast<float>(static_cast<int>(p.x))) << "whole units";
        // The tiny margins allow for float rounding at the two ends of the scale range.
        EXPECT_GE(burst->getScale(), 0.3f - 1e-6f);
        EXPECT_LE(burst->getScale(), 1.29f + 1e-6f);
        minX = std::min(minX, p.x), maxX = std::max(maxX, p.x);
        minScale = std::min(minScale, burst->getScale());
        maxScale = std::max(maxScale, burst->getScale());
    }
    // A single fixed place would satisfy the bounds above; this asks for a spread of over half the
    // 959 units that x can cover.
    EXPECT_GT(maxX - minX, 500) << "spread over the screen";
    EXPECT_GT(maxScale - minScale, 0.5f);
}

TEST(ScoreView, RestartAfterTracingOpensANewTracingSheetAtOnce) {
    ScoreHarness h;
    // The style decides where restart leads: 7 opens a tracing sheet, 3 in the next test a
    // calligraphy screen.
    GameManage::getInstence()->selectedStyle = 7;
    SceneManager* sound = SceneManager::getInstence();
    sound->musicOn = false;
    // Both toggles start opposite to the value expected later, so each check can pass only if the
    // tap changes it.
    sound->musicToggleState = true;
    sound->effectsToggleState = false;
    h.show(State::Star4);
    h.host.step();
    // Removes the sounds of showing the result, so what is counted below comes from the tap.
    h.audio->clearLog();
    ASSERT_TRUE(h.tap("ScoreView/button/reStart_up.png"));
    EXPECT_EQ(h.effectsPlayed("Music/startGame.mp3"), 1);
    EXPECT_FALSE(sound->musicToggleState) << "copied from the music switch";
    EXPECT_TRUE(sound->effectsToggleState);
    EXPECT_EQ(h.calls("resumeBackgroundMusic"), 0);
    // The new scene is looked at only after a step, once the change has taken effect.
    h.host.step();
    engine::Scene* running = Director::instance().getRunningScene();
    EXPECT_FALSE(dynamic_cast<engine::TransitionScene*>(running)) << "no transition";
    EXPECT_TRUE(h.tracing());
    EXPECT_EQ(h.tracing()->wordIndex, 0);
}

TEST(ScoreView, RestartAfterCalligraphyLoadsAFreshMapOfTheSameStyle) {
    ScoreHarness h;
    GameManage* game = GameManage::getInstence();
    game->selectedStyle = 3;
    // Emptied first, so a map found after the tap must have been loaded by it.
    game->styleTileMap = nullptr;
    h.show(State::Star3);
    h.host.step();
    ASSERT_TRUE(h.tap("ScoreView/button/reStart_up.png"));
    ASSERT_TRUE(game->styleTileMap) << "ou's map";
    EXPECT_EQ(game->selectedStyle, 3);
    h.host.step();
    engine::Node* root = h.host.root();
    ASSERT_TRUE(root && !root->getChildren().empty());
    EXPECT_TRUE(dynamic_cast<AddWordScene*>(root->getChildren().front()));
    EXPECT_FALSE(dynamic_cast<engine::TransitionScene*>(Director::instance().getRunningScene()));
}

TEST(ScoreView, RestartWithABrokenMapStaysPut) {
    ScoreHarness h;
    GameManage::getInstence()->selectedStyle = 2;
    h.show(State::Failure);
    h.host.step();
    // Kept so that the same scene object, not merely the same kind of scene, can be expected
    // afterwards.
    engine::Scene* before = Director::instance().getRunningScene();
    // Switched only after the layer is up, so its own pictures are already loaded and just the
    // restart meets the missing map.
    engine::FileUtils::instance().setResourceRoot(BIMO_TEST_DATA_DIR);  // no maps there
    EXPECT_TRUE(h.tap("ScoreView/button/reStart_up.png"));
    h.host.step();
    EXPECT_EQ(Director::instance().getRunningScene(), before);
    EXPECT_TRUE(h.host.findByClass("ScoreView"));
}

TEST(ScoreView, BackHomeCrossFadesToTheMainMenuWithTheMusicToggleOff) {
    ScoreHarness h;
    SceneManager* sound = SceneManager::getInstence();
    // With effects off the button makes no click sound, and the effects toggle must end up false
    // to match.
    sound->effectsOn = false;
    h.show(State::Star5);
    h.host.step();
    h.audio->clearLog();
    ASSERT_TRUE(h.tap("ScoreView/button/backHome_up.png"));
    EXPECT_EQ(h.effectsPlayed("Music/startGame.mp3"), 0);
    // Exactly two pauses are expected from one tap, counted from the cleared log.
    EXPECT_EQ(h.calls("pauseAllEffects"), 2);
    EXPECT_FALSE(sound->effectsToggleState);
    h.host.step();
    // For that second the running scene is the transition itself, while the menu can already be
    // found beneath it. Restart, in contrast, switches without one.
    auto* fade = dynamic_cast<engine::TransitionFade*>(Director::instance().getRunningScene());
    ASSERT_TRUE(fade);
    EXPECT_FLOAT_EQ(fade->getDuration(), 1.0f);
    EXPECT_TRUE(h.host.findByClass("MainView"));
}

}  // namespace
}  // namespace writing_test
