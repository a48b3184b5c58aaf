// Random changes to the scene graph made from inside timers, actions and
// touch handlers, with a fixed seed: whatever callbacks do to the tree, the
// timers, the actions and the touch handlers, nothing may touch freed memory
// (the sanitizers watch) and every node must be gone at the end.
#include <gtest/gtest.h>

#include <random>
#include <vector>

#include "engine/action/Actions.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Sprite.h"
#include "hosts/headless/HeadlessHost.h"

namespace engine {
namespace {

using hosts::headless::HeadlessHost;

// Every choice in the test draws from this one generator, so adding, removing or reordering a
// single roll changes everything that follows it. The sequence also depends on the standard
// library, as the distribution's algorithm is left to it.
std::mt19937 rng;
// The constructor raises this and the destructor lowers it, so it also counts imps that have left
// the tree but are still referenced.
int liveImps = 0;
constexpr int kMaxImps = 150;

// Gives 0 to n - 1 inclusive, so n must be at least 1.
int roll(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng); }

// Parents come before their children, and the node itself is always added, so the list is never
// empty. The raw pointers hold only until the tree next changes.
void collect(Node* node, std::vector<Node*>& out) {
    out.push_back(node);
    for (Node* child : node->getChildren()) collect(child, out);
}

// Walks the tree afresh on each call because any callback may have changed it. The root is as
// likely to be picked as any other node.
Node* anyNode() {
    Node* root = Director::instance().getRunningScene();
    if (!root) return nullptr;
    std::vector<Node*> all;
    collect(root, all);
    return all[static_cast<std::size_t>(roll(static_cast<int>(all.size())))];
}

class Imp : public Sprite, public TouchDelegate {
public:
    Imp() { ++liveImps; }
    ~Imp() override { --liveImps; }

    void act(float) { mischief(); }
    void once() { mischief(); }
    bool touchBegan(Touch*) override {
        mischief();
        return roll(2) == 0;
    }
    void touchMoved(Touch*) override { mischief(); }
    void touchEnded(Touch*) override { mischief(); }
    void touchesBegan(const std::vector<Touch*>&) override { mischief(); }

    // Static, so it needs no living imp: the test loop and the delayed CallFunc call it too, and
    // it may destroy the imp whose callback is running. After it returns, the callbacks read no
    // member.
    static void mischief();
};

void Imp::mischief() {
    Node* node = anyNode();
    if (!node) return;
    // Null when a plain Scene was picked; the cases for timers and delegates then do nothing.
    auto* imp = dynamic_cast<Imp*>(node);
    TouchDispatcher& touches = Director::instance().getTouchDispatcher();
    // Six of the eighteen values add an imp, so the tree grows often enough to outweigh the cases
    // that tear it down.
    switch (roll(18)) {
        case 14:
        case 15:
        case 16:
        case 17:
        case 0:
        case 1:
            if (liveImps < kMaxImps) {
                Imp* child = createNode<Imp>();
                node->addChild(child, roll(5) - 2, roll(4));
                if (roll(2)) touches.addTargetedDelegate(child, roll(5) - 130, roll(2) == 0);
                if (roll(4) == 0) touches.addStandardDelegate(child, roll(3));
                // Intervals of 0, 0.05 or 0.1 s, and 0 to 4 repeats after the first firing, so
                // timers also run out by themselves.
                if (roll(2)) child->schedule(&Imp::act, roll(3) * 0.05f, roll(5), roll(3) * 0.1f);
            }
            break;
        case 2:
            // The root has no parent and is left alone. Two times in three the removal also cleans
            // up; otherwise timers and actions stay with the detached node.
            if (node->getParent()) node->removeFromParentAndCleanup(roll(3) != 0);
            break;
        case 3:
            // The CallFunc's target is picked apart from the node that runs it, so the target may
            // have left the tree by the time the delay ends.
            node->runAction(Sequence::create(DelayTime::create(roll(4) * 0.05f),
                                             CallFunc::create(anyNode(), [] { mischief(); })));
            break;
        case 4:
            if (node->getParent()) {
                // The node is removed by its own action, while that action is being run.
                node->runAction(
                    Sequence::create(FadeOut::create(roll(3) * 0.1f), RemoveSelf::create()));
            }
            break;
        case 5:
            node->runAction(RepeatForever::create(
                Spawn::create(RotateBy::create(0.2f, 30), Blink::create(0.2f, 1))));
            break;
        case 6:
            node->stopAllActions();
            break;
        case 7:
            if (imp) imp->scheduleOnce(&Imp::once, roll(2) * 0.1f);
            break;
        case 8:
            if (imp) imp->unschedule(&Imp::act);
            break;
        case 9:
            if (imp) touches.removeDelegate(imp);
            break;
        case 10:
            if (node->getParent()) node->getParent()->reorderChild(node, roll(5) - 2);
            break;
        case 11:
            node->cleanup();
            break;
        case 12:
            // Taken about once in 144 calls, since it throws away the whole tree.
            if (roll(8) == 0) {
                Scene* next = Scene::create();
                next->addChild(createNode<Imp>());
                Director::instance().replaceScene(next);
            }
            break;
        case 13:
            if (roll(6) == 0) node->removeAllChildren(roll(2) == 0);
            break;
    }
}

TEST(Chaos, CallbacksRewritingTheTreeNeverTouchFreedMemory) {
    rng.seed(20240601);
    {
        // The inner block destroys the host before liveImps is read, so its teardown must have
        // released the last nodes.
        HeadlessHost host({}, {64, 64});
        Scene* scene = Scene::create();
        Imp* first = createNode<Imp>();
        scene->addChild(first);
        first->schedule(&Imp::act, 0.05f);
        host.runScene(scene);
        for (int frame = 0; frame < 3000; ++frame) {
            if (roll(3) == 0) Imp::mischief();
            if (roll(4) == 0) {
                // Ids and phases are rolled independently, so a touch may move or end without
                // having begun, or begin twice.
                const int id = roll(3);
                const Vec2 at{float(roll(64)), float(roll(64))};
                switch (roll(4)) {
                    case 0:
                        host.touchBegan(id, at);
                        break;
                    case 1:
                        host.touchMoved(id, at);
                        break;
                    case 2:
                        host.touchEnded(id, at);
                        break;
                    case 3:
                        host.touchCancelled(id, at);
                        break;
                }
            }
            if (frame % 500 == 0) host.framebuffer();
            host.step();
            // Keep the game alive: a scene with nothing left gets a new imp.
            Node* root = host.root();
            if (root && root->getChildrenCount() == 0) {
                Imp* seed = createNode<Imp>();
                root->addChild(seed);
                seed->schedule(&Imp::act, 0.05f);
            }
        }
    }
    EXPECT_EQ(liveImps, 0);
}

}  // namespace
}  // namespace engine
