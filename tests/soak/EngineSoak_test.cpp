// A long run of everything at once: timers, actions, touches, menus and
// scene changes for 10,000 frames. Every node must be gone afterwards (and
// LeakSanitizer checks the rest at exit).
#include <gtest/gtest.h>

#include "engine/action/Actions.h"
#include "engine/render/Texture.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "engine/scene/Transition.h"
#include "hosts/headless/HeadlessHost.h"

namespace hosts::headless {
namespace {

using namespace engine;

// Keeps one busy layer running for 10,000 headless frames and counts its sprites to find any that
// outlive their use. Playground's timers add sparks that remove themselves when their actions end,
// while the test loop taps, drags and now and then replaces the whole scene. Spark's constructor
// and destructor keep this count, which the test reads once with the host alive and once after the
// host is gone.
int liveSparks = 0;

class Spark : public Sprite {
public:
    Spark() { ++liveSparks; }
    ~Spark() override { --liveSparks; }
};

class Playground : public Layer {
public:
    static Scene* scene() {
        Scene* scene = Scene::create();
        scene->addChild(createNode<Playground>());
        return scene;
    }
    bool init() override {
        if (!Layer::init()) return false;
        setTouchEnabled(true);
        texture = Texture::create(Image(8, 8), "spark.png");
        MenuItem* button =
            MenuItemSprite::create(Sprite::createWithTexture(texture.get()), nullptr);
        button->setTarget(this, &Playground::pressed);
        button->setPosition(0, 0);
        addChild(Menu::create(button), 1);
        schedule(&Playground::spawn, 0.25f);
        scheduleOnce(&Playground::rearm, 0.5f);
        scheduleUpdate();
        return true;
    }
    void spawn(float) {
        auto* spark = createNode<Spark>();
        spark->initWithTexture(texture.get());
        spark->setPosition(100, 100);
        addChild(spark);
        // Moving and blinking run side by side for 0.5 s and the fade takes 0.3 s, so a spark
        // lives about 0.8 s. RemoveSelf has to come last, since it takes away the node that runs
        // the sequence.
        spark->runAction(
            Sequence::create(Spawn::create(MoveBy::create(0.5f, {50, 0}), Blink::create(0.5f, 2)),
                             FadeOut::create(0.3f), CallFunc::create(this, &Playground::counted),
                             RemoveSelf::create()));
    }
    // Schedules itself again from inside its own callback, so a one-shot timer is renewed at the
    // moment it fires.
    void rearm() { scheduleOnce(&Playground::rearm, 0.5f); }
    void counted() { ++finished; }
    void pressed(Ref*) {
        Sprite* flash = Sprite::createWithTexture(texture.get());
        addChild(flash);
        flash->runAction(Sequence::create(ScaleTo::create(0.1f, 2), RemoveSelf::create()));
    }
    void update(float) override { ++updates; }
    void touchesMoved(const std::vector<Touch*>&) override { ++moves; }

    // Held for the layer's whole life, because each spawn and each press makes a new sprite from
    // it.
    RefPtr<Texture> texture;
    int finished = 0, updates = 0, moves = 0;
};

TEST(Soak, TenThousandFramesOfTimersActionsAndTouches) {
    {
        // Lives in an inner block, so the host and its last scene are destroyed before the final
        // count.
        HeadlessHost host;
        host.runScene(Playground::scene());
        const Vec2 centre{568, 320};
        int scenes = 0;
        while (host.frameCount() < 10000) {
            const std::uint64_t frame = host.frameCount();
            // True at frames 1000, 3000, 5000, 7000 and 9000, which gives the five changes
            // expected below.
            if (frame % 2000 == 1000) {
                Scene* next = Playground::scene();
                // Odd changes fade and even ones reveal. The cast gives both branches one pointer
                // type.
                Director::instance().replaceScene(
                    ++scenes % 2 ? static_cast<Scene*>(TransitionFade::create(0.5f, next))
                                 : TransitionCentreReveal::create(0.5f, next));
            }
            // 97 and 211 share no factor with the 2000-frame cycle, so touches keep falling at
            // different points of it.
            if (frame % 97 == 0) host.tap(centre);
            if (frame % 211 == 0) host.drag({{10, 10}, {200, 30}}, 1200);
            if (frame % 1000 == 500) host.framebuffer();
            host.step();
        }
        EXPECT_EQ(scenes, 5);
        // With a spark every 0.25 s living 0.8 s, about four are alive at a time. Eight is twice
        // that.
        EXPECT_LE(liveSparks, 8) << "finished sparks go away";
        // The last change, at frame 9000, is long over, so the root is a plain scene again. Its
        // counters started at zero in that layer, so they show that timers and touches still work
        // after a replacement.
        auto* layer = dynamic_cast<Playground*>(host.root()->getChildren().front());
        ASSERT_NE(layer, nullptr);
        EXPECT_GT(layer->finished, 0);
        EXPECT_GT(layer->updates, 0);
        EXPECT_GT(layer->moves, 0);
    }
    EXPECT_EQ(liveSparks, 0);
}

}  // namespace
}  // namespace hosts::headless
