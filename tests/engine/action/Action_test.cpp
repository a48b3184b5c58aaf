// Action timing to the frame, end states, reverses, and actions that change
// the scene graph while they run.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hosts/headless/HeadlessHost.h"

namespace engine {
namespace {

using hosts::headless::HeadlessHost;

// Gives every test a host of its own with a new scene and one sprite in it. The scene has to run
// first, because root() is the parent the sprite is added to; the tree then holds the sprite, so
// node can be a plain pointer.
class Actions : public ::testing::Test {
protected:
    void SetUp() override {
        host.runScene(Scene::create());
        node = Sprite::create();
        host.root()->addChild(node);
    }
    // Steps until `target` has no running action; the number of frames.
    int framesUntilDone(Node* target, int limit = 10000) {
        // Counts from 1, so an action that finishes in the first step gives 1. Reaching the limit
        // gives -1, which no expected count equals, so an action that never ends fails its test
        // rather than hanging it.
        for (int frame = 1; frame <= limit; ++frame) {
            host.step();
            if (target->numberOfRunningActions() == 0) return frame;
        }
        return -1;
    }
    // A callback action counting into `count`.
    static CallFunc* counter(int& count) {
        // The callback refers to the caller's variable, which has to live until the action has run
        // or been dropped.
        return CallFunc::create(nullptr, [&count] { ++count; });
    }

    HeadlessHost host;
    Sprite* node = nullptr;
};

TEST_F(Actions, ReachTheirEndOnTheFrameWhereTheirDurationHasElapsed) {
    struct Case {
        const char* name;
        std::function<Action*()> make;
        int frames;
    };
    // The counts are seconds times 60 frames. A sequence adds up its parts and a spawn lasts as
    // long as its longest, 0.5 s or 30 frames; a callback takes a frame when alone but none extra
    // at the end of a sequence: 0.8 + 3.0 + 0.8 s is 276 frames.
    const Case cases[] = {
        {"fade 0.2 s", [] { return FadeIn::create(0.2f); }, 12},
        {"move 1 s",
         [] {
             return MoveBy::create(1.0f, {10, 0});
         },
         60},
        {"two delays",
         [] { return Sequence::create(DelayTime::create(0.1f), DelayTime::create(0.1f)); }, 12},
        {"repeat 3 x 0.1 s", [] { return Repeat::create(DelayTime::create(0.1f), 3); }, 18},
        {"spawn of 0.2 and 0.5 s",
         [] { return Spawn::create(ScaleTo::create(0.2f, 2), RotateBy::create(0.5f, 90)); }, 30},
        {"blink 2 s", [] { return Blink::create(2.0f, 10); }, 120},
        {"callback", [] { return CallFunc::create(nullptr, [] {}); }, 1},
        {"splash",
         [] {
             return Sequence::create(FadeIn::create(0.8f), DelayTime::create(3.0f),
                                     FadeOut::create(0.8f), CallFunc::create(nullptr, [] {}));
         },
         276},
    };
    for (const Case& c : cases) {
        node->runAction(c.make());
        EXPECT_EQ(framesUntilDone(node), c.frames) << c.name;
    }
}

// The parts end on frames 48, 228 and 276. The checks sit on those frames and on the one before
// the last, where a sequence that gained or lost a frame would show.
TEST_F(Actions, SplashSequenceOpacityAtItsMilestones) {
    int called = 0;
    node->runAction(Sequence::create(FadeIn::create(0.8f), DelayTime::create(3.0f),
                                     FadeOut::create(0.8f), counter(called)));
    EXPECT_EQ(node->getOpacity(), 255) << "nothing happens before the first frame";
    host.step();
    EXPECT_LT(node->getOpacity(), 10);
    host.step(47);  // 0.8 s
    EXPECT_EQ(node->getOpacity(), 255);
    host.step(180);  // 3.8 s
    EXPECT_EQ(node->getOpacity(), 255);
    host.step(47);
    EXPECT_EQ(called, 0);
    EXPECT_GT(node->getOpacity(), 0);
    host.step();  // 4.6 s
    EXPECT_EQ(node->getOpacity(), 0);
    EXPECT_EQ(called, 1);
}

TEST_F(Actions, EndStatesAndReverses) {
    struct Case {
        const char* name;
        std::function<FiniteTimeAction*()> make;
        std::function<bool(const Node&)> atEnd;
    };
    auto pos = [](float x, float y) {
        return [=](const Node& n) { return n.getPosition() == Vec2{x, y}; };
    };
    // All cases start from the state set in the loop: position (100, 100), scale 2, rotation 350,
    // opacity 200. So moving by (5, -5) ends at (105, 95), scaling by 2 multiplies to 4, and
    // rotating by 180 gives 530, as angles are not folded back into 0 to 360.
    const Case cases[] = {
        {"move to",
         [] {
             return MoveTo::create(0.5f, {30, 40});
         },
         pos(30, 40)},
        {"move by",
         [] {
             return MoveBy::create(0.5f, {5, -5});
         },
         pos(105, 95)},
        {"scale to", [] { return ScaleTo::create(0.5f, 3, 0.5f); },
         [](const Node& n) { return n.getScaleX() == 3 && n.getScaleY() == 0.5f; }},
        {"scale by", [] { return ScaleBy::create(0.5f, 2); },
         [](const Node& n) { return n.getScaleX() == 4 && n.getScaleY() == 4; }},
        {"rotate to the short way", [] { return RotateTo::create(0.5f, 10); },
         [](const Node& n) { return std::abs(n.getRotation() - 370) < 1e-3; }},  // 350 + 20
        {"rotate by", [] { return RotateBy::create(0.5f, 180); },
         [](const Node& n) { return std::abs(n.getRotation() - 530) < 1e-3; }},
        {"fade to", [] { return FadeTo::create(0.5f, 60); },
         [](const Node& n) { return n.getOpacity() == 60; }},
        {"fade out", [] { return FadeOut::create(0.5f); },
         [](const Node& n) { return n.getOpacity() == 0; }},
    };
    for (const Case& c : cases) {
        node->setPosition(100, 100);
        node->setScale(2);
        node->setRotation(350);
        node->setOpacity(200);
        node->runAction(c.make());
        framesUntilDone(node);
        EXPECT_TRUE(c.atEnd(*node)) << c.name;
    }
    // Reversible actions undo themselves, also inside a sequence.
    const std::function<FiniteTimeAction*()> reversible[] = {
        [] {
            return MoveBy::create(0.3f, {7, 9});
        },
        [] { return ScaleBy::create(0.3f, 4); },
        [] { return RotateBy::create(0.3f, -45); },
        [] {
            // Forward this ends at (11, 22) with scale 0.5; the reverse has to bring back (10, 20)
            // and scale 1.
            return Sequence::create(MoveBy::create(0.2f, {1, 2}), DelayTime::create(0.1f),
                                    ScaleBy::create(0.2f, 0.5f));
        },
    };
    for (const auto& make : reversible) {
        node->setPosition(10, 20);
        node->setScale(1);
        node->setRotation(30);
        FiniteTimeAction* forward = make();
        node->runAction(Sequence::create(forward, forward->reverse()));
        framesUntilDone(node);
        EXPECT_NEAR(node->getPositionX(), 10, 1e-4);
        EXPECT_NEAR(node->getPositionY(), 20, 1e-4);
        EXPECT_NEAR(node->getScale(), 1, 1e-5);
        EXPECT_NEAR(node->getRotation(), 30, 1e-4);
    }
    EXPECT_EQ(FadeIn::create(1)->reverse()->getDuration(), 1.0f);
    node->setOpacity(255);
    node->runAction(Sequence::create(FadeIn::create(1), FadeIn::create(1)->reverse()));
    framesUntilDone(node);
    EXPECT_EQ(node->getOpacity(), 0) << "fade in and its reverse end invisible";
    // FadeTo has no reverse and answers with null, so it cannot be used in the forward-then-back
    // pattern above.
    EXPECT_EQ(FadeTo::create(1, 5)->reverse(), nullptr);
}

TEST_F(Actions, AnActionStartedByACallbackDoesNotGainAFrame) {
    Sprite* other = Sprite::create();
    host.root()->addChild(other);
    // The delay ends on frame 6, and the fade started there needs its full 12 frames from then on.
    // Were it advanced in the frame that started it, the count would be 11.
    node->runAction(Sequence::create(DelayTime::create(0.1f), CallFunc::create(nullptr, [other] {
                                         other->runAction(FadeIn::create(0.2f));
                                     })));
    host.step(6);
    ASSERT_EQ(other->numberOfRunningActions(), 1u) << "started on frame 6";
    EXPECT_EQ(framesUntilDone(other), 12);
}

TEST_F(Actions, BlinkTogglesThenRestoresVisibility) {
    node->runAction(Blink::create(1.0f, 2));  // a blink every 0.5 s, hidden first
    // The samples fall at 0.1, 0.4, 0.6 and 1.0 s. With a period of 0.5 s, hidden in its first
    // half, that gives hidden, shown, hidden, and shown again when the action has ended.
    host.step(6);
    EXPECT_FALSE(node->isVisible());
    host.step(18);  // 0.4 s
    EXPECT_TRUE(node->isVisible());
    host.step(12);  // 0.6 s
    EXPECT_FALSE(node->isVisible());
    host.step(24);
    EXPECT_TRUE(node->isVisible());
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(Actions, AnimateShowsEachFrameInTurnAndCanRestoreTheFirst) {
    Texture* atlas = Texture::create(Image(8, 2), "fish.png");
    std::vector<SpriteFrame*> frames;
    std::vector<RefPtr<SpriteFrame>> held;  // the frames outlive the first round's frames
    for (int i = 0; i < 4; ++i) {
        SpriteFrame* f = SpriteFrame::create(atlas, Rect(2.0f * i, 0, 2, 2), false, {}, {2, 2});
        f->setName("fish" + std::to_string(i + 1) + ".png");
        frames.push_back(f);
        held.emplace_back(f);
    }
    for (const bool restore : {true, false}) {
        // Each round begins from the same picture, whose 3 x 3 size differs from the 2 x 2 frames,
        // so both name and size tell which frame is left on the sprite.
        node->setDisplayFrame(SpriteFrame::createWithTexture(Texture::create(Image(3, 3), "rest")));
        Animation* animation = Animation::createWithSpriteFrames(frames, 0.2f);
        animation->setRestoreOriginalFrame(restore);
        node->runAction(Animate::create(animation));
        std::vector<std::string> shown;
        for (int frame = 1; frame <= 48; ++frame) {
            host.step();
            // A picture lasts 0.2 s, or 12 frames. Sampling on frames 11, 23, 35 and 47 takes each
            // one on the last step before the next is due.
            if (frame % 12 == 11) shown.push_back(node->picture());
        }
        EXPECT_EQ(shown,
                  (std::vector<std::string>{"fish1.png", "fish2.png", "fish3.png", "fish4.png"}));
        EXPECT_EQ(node->picture(), restore ? "rest" : "fish4.png");
        EXPECT_EQ(node->getContentSize(), restore ? Size(3, 3) : Size(2, 2));
    }
}

TEST_F(Actions, RemoveSelfTakesTheNodeAndItsOtherActionsAway) {
    struct Tracked : Sprite {
        // The destructor writes through this pointer, so it is set right after the node is made;
        // the flag itself lives in the test, where it can be read once the node is gone.
        bool* destroyed = nullptr;
        ~Tracked() override { *destroyed = true; }
    };
    bool destroyed = false;
    Tracked* doomed = createNode<Tracked>();
    doomed->destroyed = &destroyed;
    host.root()->addChild(doomed);
    int after = 0;
    doomed->runAction(RepeatForever::create(RotateBy::create(0.1f, 10)));
    doomed->runAction(
        Sequence::create(DelayTime::create(0.5f), RemoveSelf::create(), counter(after)));
    // 0.5 s is 30 frames: after 29 the node is still in the tree, and the next step removes and
    // destroys it. From there doomed must not be dereferenced.
    host.step(29);
    EXPECT_EQ(doomed->getParent(), host.root());
    host.step();
    EXPECT_TRUE(destroyed);
    EXPECT_TRUE(host.root()->getChildren().size() == 1);
}

TEST_F(Actions, RepeatForeverRunsUntilStoppedByTag) {
    int rounds = 0;
    Action* forever =
        RepeatForever::create(Sequence::create(DelayTime::create(0.5f), counter(rounds)));
    forever->setTag(7);
    node->runAction(forever);
    host.advance(10);
    EXPECT_EQ(rounds, 20);
    EXPECT_EQ(node->getActionByTag(7), forever);
    node->stopActionByTag(7);
    node->stopActionByTag(7);  // unknown now: nothing happens
    host.advance(2);
    EXPECT_EQ(rounds, 20);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(Actions, RepeatStarForeverAlternatingRotateToAndRotateBy) {
    node->setRotation(0);
    node->runAction(RepeatForever::create(
        Sequence::create(RotateTo::create(1, 180), RotateBy::create(1, 180))));
    host.advance(1);
    EXPECT_NEAR(node->getRotation(), 180, 1e-3);
    host.advance(1);
    EXPECT_NEAR(node->getRotation(), 360, 1e-3);
    host.advance(1);
    // RotateTo aims at a fixed angle, but the node now starts from 360, so it may end at 180 or a
    // full turn beyond it; the remainder lets both pass.
    EXPECT_NEAR(std::fmod(node->getRotation(), 360.0f), 180, 1e-3);
}

TEST_F(Actions, ACallbackTargetIsNotKeptAliveAndIsSkippedOnceGone) {
    struct Owner : Layer {
        bool* destroyed = nullptr;
        int calls = 0;
        void finish() { ++calls; }
        ~Owner() override { *destroyed = true; }
    };
    // The owner holds the piece; the piece's action names the owner. Dropping
    // the owner without cleanup must not leave the two holding each other.
    bool ownerGone = false;
    RefPtr<Owner> owner(createNode<Owner>());
    owner->destroyed = &ownerGone;
    RefPtr<Sprite> piece(Sprite::create());
    owner->addChild(piece.get());
    host.root()->addChild(owner.get());
    piece->runAction(
        Sequence::create(DelayTime::create(0.5f), CallFunc::create(owner.get(), &Owner::finish)));
    // 10 of the delay's 30 frames pass before the owner goes. The 40 steps later on are more than
    // the 20 left, so the sequence has time to reach its callback.
    host.step(10);
    owner->removeFromParentAndCleanup(false);
    owner.reset();
    host.step();
    EXPECT_TRUE(ownerGone);
    // The piece lives on (held here); back on the stage its action resumes
    // and reaches the callback, which is skipped.
    host.root()->addChild(piece.get());
    host.step(40);
    EXPECT_EQ(piece->numberOfRunningActions(), 0u);
}

}  // namespace
}  // namespace engine
