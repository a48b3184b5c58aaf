// The scene graph: drawing order, tags, stage membership, cleanup,
// transforms and opacity cascading.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/action/Tween.h"
#include "engine/render/Canvas.h"
#include "engine/runtime/Director.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Menu.h"
#include "engine/scene/Scene.h"
#include "hosts/headless/HeadlessHost.h"

namespace engine {
namespace {

using hosts::headless::HeadlessHost;

// Names in the order their draw calls came. It is shared by every Mark, so drawOrder clears it
// before each visit.
std::vector<std::string> drawn;

// A node that leaves the canvas alone and records what the scene graph does to it: its name on
// each draw, and counts of timer ticks and of entering and leaving the stage.
class Mark : public Node {
public:
    static Mark* create(std::string name) {
        Mark* m = createNode<Mark>();
        m->name = std::move(name);
        return m;
    }
    void draw(Canvas&, const Affine&) override { drawn.push_back(name); }
    void tick(float) { ++ticks; }
    void onEnter() override {
        // The override replaces the Node version, so it has to call it; otherwise the node's own
        // stage handling would be lost and the test would observe a node that behaves unlike
        // others.
        Node::onEnter();
        ++enters;
    }
    void onExit() override {
        Node::onExit();
        ++exits;
    }
    std::string name;
    int ticks = 0, enters = 0, exits = 0;
};

// Visits the tree and returns a copy of the recorded names. One pixel of canvas is enough, since
// only the order of the calls matters.
std::vector<std::string> drawOrder(Node* root) {
    drawn.clear();
    Canvas canvas(1, 1);
    root->visit(canvas, Affine::identity());
    return drawn;
}

TEST(Node, ChildrenAreDrawnByZThenArrivalWithNegativeZBelowTheParent) {
    struct Case {
        std::vector<std::pair<std::string, int>> children;  // name, z, in arrival order
        std::vector<std::string> expected;
    };
    // In the last case b and d, at -1, come before the parent in arrival order; then come the
    // parent, e at 0, and a and c at 1.
    const Case cases[] = {
        {{{"a", 0}, {"b", 0}, {"c", 0}}, {"parent", "a", "b", "c"}},
        {{{"a", 2}, {"b", 1}, {"c", 0}}, {"parent", "c", "b", "a"}},
        {{{"a", 1}, {"b", -1}, {"c", 1}, {"d", -1}, {"e", 0}}, {"b", "d", "parent", "e", "a", "c"}},
    };
    for (const Case& c : cases) {
        RefPtr<Mark> parent(Mark::create("parent"));
        for (const auto& [name, z] : c.children) parent->addChild(Mark::create(name), z);
        EXPECT_EQ(drawOrder(parent.get()), c.expected);
        std::vector<std::string> traversal;
        for (Node* child : parent->getChildren())
            traversal.push_back(static_cast<Mark*>(child)->name);
        std::erase(traversal, "parent");
        std::vector<std::string> expected = c.expected;
        // The expected list includes the parent, which is not among its own children, so it is
        // taken out before the two orders are compared.
        std::erase(expected, "parent");
        EXPECT_EQ(traversal, expected) << "children are kept in drawing order";
    }
}

TEST(Node, ReorderedChildGoesAfterThoseAlreadyAtItsZ) {
    RefPtr<Mark> parent(Mark::create("p"));
    Mark* a = Mark::create("a");
    parent->addChild(a, 1);
    parent->addChild(Mark::create("b"), 1);
    parent->addChild(Mark::create("c"), 2);
    // The z stays 1, yet the call counts as a new arrival: a moves behind b but stays ahead of c,
    // which is at 2.
    parent->reorderChild(a, 1);
    EXPECT_EQ(drawOrder(parent.get()), (std::vector<std::string>{"p", "b", "a", "c"}));
    // Changing z on the child itself must also re-sort the parent's list, so a at 3 now follows c
    // at 2.
    a->setZOrder(3);
    EXPECT_EQ(drawOrder(parent.get()), (std::vector<std::string>{"p", "b", "c", "a"}));
}

TEST(Node, InvisibleNodesSkipTheirSubtree) {
    RefPtr<Mark> parent(Mark::create("p"));
    Mark* hidden = Mark::create("hidden");
    // This child is visible itself; it is missing from the result only because the visit stops at
    // its hidden parent.
    hidden->addChild(Mark::create("under"));
    hidden->setVisible(false);
    parent->addChild(hidden);
    parent->addChild(Mark::create("shown"));
    EXPECT_EQ(drawOrder(parent.get()), (std::vector<std::string>{"p", "shown"}));
}

TEST(Node, TagsFindAndRemoveChildren) {
    RefPtr<Node> parent(Node::create());
    Node* tagged = Node::create();
    parent->addChild(tagged, 0, 42);
    EXPECT_EQ(parent->getChildByTag(42), tagged);
    EXPECT_EQ(parent->getChildByTag(41), nullptr);
    parent->removeChildByTag(42);
    EXPECT_EQ(parent->getChildrenCount(), 0u);
    parent->removeChildByTag(42);  // gone already: nothing happens
}

TEST(Node, MisuseIsANoOp) {
    RefPtr<Node> parent(Node::create());
    RefPtr<Node> other(Node::create());
    Node* child = Node::create();
    parent->addChild(child);
    // The first parent keeps the child. A child listed under two parents would be visited twice
    // and have no single parent to report.
    other->addChild(child);  // already has a parent
    parent->addChild(child);
    // Neither the node itself nor null is accepted as a child, so the count below stays at 1.
    parent->addChild(parent.get());
    parent->addChild(nullptr);
    EXPECT_EQ(parent->getChildrenCount(), 1u);
    EXPECT_EQ(other->getChildrenCount(), 0u);
    other->removeChild(child);  // not its child
    other->removeChild(nullptr);
    // Only the actual parent can reorder a child, hence the z of 0 checked below.
    other->reorderChild(child, 5);
    EXPECT_EQ(child->getParent(), parent.get());
    EXPECT_EQ(child->getZOrder(), 0);
    // The null action calls have no expectation of their own; they pass by returning normally.
    child->stopAction(nullptr);
    child->runAction(nullptr);
}

TEST(Node, NodesAddedToARunningParentEnterAtOnceWithTheirChildren) {
    HeadlessHost host;
    host.runScene(Scene::create());
    // Held by a RefPtr because removal from the root drops the parent's reference, and both nodes
    // are still examined afterwards.
    RefPtr<Mark> branch(Mark::create("branch"));
    Mark* leaf = Mark::create("leaf");
    branch->addChild(leaf);
    // Having a parent is not enough to be running: the branch is not on the stage yet.
    EXPECT_FALSE(leaf->isRunning());
    host.root()->addChild(branch.get());
    EXPECT_TRUE(branch->isRunning());
    EXPECT_TRUE(leaf->isRunning());
    EXPECT_EQ(leaf->enters, 1);
    branch->removeFromParent();
    EXPECT_FALSE(leaf->isRunning());
    EXPECT_EQ(leaf->exits, 1);
}

TEST(Node, RemovalWithCleanupStopsActionsAndTimersOfTheSubtree) {
    struct Case {
        const char* how;
        bool cleanup;
    };
    // The first four ways of removal must clean up. Those that take no flag in the calls below
    // also pin down that cleanup is the default.
    for (const Case& c :
         {Case{"removeChild", true}, Case{"removeChildByTag", true}, Case{"removeFromParent", true},
          Case{"removeAllChildren", true}, Case{"without cleanup", false}}) {
        HeadlessHost host;
        host.runScene(Scene::create());
        Node* root = host.root();
        // This reference carries the subtree through the removal, so the leaf can be inspected and
        // the branch added back later.
        RefPtr<Mark> branch(Mark::create("branch"));
        Mark* leaf = Mark::create("leaf");
        branch->addChild(leaf);
        root->addChild(branch.get(), 0, 9);
        // An interval of 0 means a tick on every frame, so ticks counts the frames spent on stage.
        leaf->schedule(&Mark::tick, 0);
        // Ten seconds outlasts the eight frames stepped in each case, so the action cannot finish
        // by itself and be mistaken for one that was stopped.
        leaf->runAction(MoveBy::create(10, {100, 0}));
        host.step(2);
        const std::string how = c.how;
        if (how == "removeChild" || how == "without cleanup")
            root->removeChild(branch.get(), c.cleanup);
        if (how == "removeChildByTag") root->removeChildByTag(9);
        if (how == "removeFromParent") branch->removeFromParent();
        if (how == "removeAllChildren") root->removeAllChildren();
        // Both checks look at the leaf although the branch was the node removed, so cleanup has to
        // reach down the subtree.
        EXPECT_EQ(leaf->numberOfRunningActions(), c.cleanup ? 0u : 1u) << how;
        EXPECT_EQ(leaf->isScheduled(&Mark::tick), !c.cleanup) << how;
        // Whatever is kept stands still off the stage and goes on when back.
        const float x = leaf->getPositionX();
        host.step(5);
        EXPECT_EQ(leaf->getPositionX(), x) << how;
        EXPECT_EQ(leaf->ticks, 2) << how;
        // Two ticks came before the removal and none while off stage. The one frame after the
        // return makes 3 if the timer was kept and leaves 2 if it was cleaned up.
        root->addChild(branch.get());
        host.step();
        EXPECT_EQ(leaf->ticks, c.cleanup ? 2 : 3) << how;
    }
}

TEST(Node, TransformsPlaceAnchorScaleAndClockwiseRotation) {
    struct Case {
        const char* name;
        Vec2 position, anchor;
        Size size;
        float scale, rotation;
        Vec2 local, world;
    };
    // A local point is taken relative to the anchor, scaled, turned and then moved to the
    // position. In the second case (20, 10) - (10, 5) = (10, 5), doubled to (20, 10), plus (100,
    // 50) gives (120, 60). With y pointing up, a clockwise quarter turn takes (10, 0) to (0, -10).
    const Case cases[] = {
        {"anchor at centre", {100, 50}, {0.5f, 0.5f}, {20, 10}, 1, 0, {0, 0}, {90, 45}},
        {"scaled about the anchor", {100, 50}, {0.5f, 0.5f}, {20, 10}, 2, 0, {20, 10}, {120, 60}},
        {"quarter turn clockwise", {0, 0}, {0, 0}, {10, 10}, 1, 90, {10, 0}, {0, -10}},
        {"half turn about the centre",
         {50, 50},
         {0.5f, 0.5f},
         {10, 10},
         1,
         180,
         {10, 10},
         {45, 45}},
    };
    for (const Case& c : cases) {
        RefPtr<Node> node(Node::create());
        node->setPosition(c.position);
        node->setAnchorPoint(c.anchor);
        node->setContentSize(c.size);
        node->setScale(c.scale);
        node->setRotation(c.rotation);
        const Vec2 world = node->convertToWorldSpace(c.local);
        // A tolerance is needed because the rotated cases go through floating-point sine and
        // cosine.
        EXPECT_NEAR(world.x, c.world.x, 1e-4) << c.name;
        EXPECT_NEAR(world.y, c.world.y, 1e-4) << c.name;
        // The way back must undo the same transform, so each case is also checked from world to
        // local.
        const Vec2 back = node->convertToNodeSpace(c.world);
        EXPECT_NEAR(back.x, c.local.x, 1e-4) << c.name;
        EXPECT_NEAR(back.y, c.local.y, 1e-4) << c.name;
    }
}

TEST(Node, BoundingBoxAndNestedSpaces) {
    RefPtr<Node> parent(Node::create());
    parent->setPosition(100, 100);
    parent->setScale(2);
    Node* child = Node::create();
    child->setContentSize({10, 20});
    child->setAnchorPoint({0.5f, 0.5f});
    child->setPosition(5, 5);
    child->setScale(0.5f);
    parent->addChild(child);
    // The box is in the parent's space, so the parent's scale plays no part. The size is halved to
    // 5 x 10, and the centre anchor puts the corner at (5 - 2.5, 5 - 5).
    EXPECT_EQ(child->boundingBox(), Rect(2.5f, 0, 5, 10));
    // In the parent, (110 - 100) / 2 = 5 on each axis, which is the child's position and so its
    // anchor. Within a 10 x 20 child the anchor lies at (5, 10).
    const Vec2 local = child->convertToNodeSpace({110, 110});
    EXPECT_NEAR(local.x, 5, 1e-4);
    EXPECT_NEAR(local.y, 10, 1e-4);
}

TEST(Node, LayersAndScenesHaveTheirOriginAtTheirPosition) {
    HeadlessHost host(DeviceProfile::Android, {1136, 640});
    Layer* layer = Layer::create();
    layer->setPosition(10, 20);
    // No size was set on the layer, so it comes from the size given to the host.
    EXPECT_EQ(layer->getContentSize(), Size(1136, 640));
    // Were the layer placed by its centre like a sprite, its origin would be at (10 - 568, 20 -
    // 320) = (-558, -300).
    EXPECT_EQ(layer->convertToWorldSpace({0, 0}), Vec2(10, 20));
    EXPECT_EQ(Scene::create()->boundingBox(), Rect(0, 0, 1136, 640));
}

TEST(Node, OpacityCascadesOnlyFromCascadingParents) {
    HeadlessHost host;
    Menu* menu = Menu::create();
    MenuItem* item = MenuItem::create();
    Node* picture = Node::create();
    item->addChild(picture);
    menu->addChild(item);
    menu->setOpacity(128);
    item->setOpacity(255);
    picture->setOpacity(128);
    // Opacities multiply on the way down: 255 * 128 / 255 = 128 for the item, then 128 * 128 / 255
    // = 64 for the picture.
    EXPECT_EQ(item->getDisplayedOpacity(), 128);
    EXPECT_EQ(picture->getDisplayedOpacity(), 64);
    RefPtr<Node> plain(Node::create());
    Node* inner = Node::create();
    plain->addChild(inner);
    plain->setOpacity(0);
    // A plain node does not pass its opacity on, so the child stays fully opaque below a parent at
    // 0.
    EXPECT_EQ(inner->getDisplayedOpacity(), 255);
    // Colour has a switch of its own. Once on, channels multiply like opacity: red 255 * 128 / 255
    // = 128, green 0 * 255 / 255 = 0, blue 128 * 255 / 255 = 128.
    plain->setCascadeColorEnabled(true);
    plain->setColor({255, 0, 128});
    inner->setColor({128, 255, 255});
    EXPECT_EQ(inner->getDisplayedColor(), (Color3B{128, 0, 128}));
}

}  // namespace
}  // namespace engine
