#pragma once
// The scene graph's element: a transform, a tint, children, and the node's
// timers and actions.
//
// Ownership: a parent retains its children; `create()` factories return
// autoreleased objects (released at the end of the frame unless a parent or a
// RefPtr holds them). Positions are in the parent's space, design units,
// y up; rotation is in degrees, positive turning clockwise on screen.
//
// A node is "running" while it is on the stage (under the running scene).
// Only running nodes advance their timers and actions; a node added to a
// running parent enters at once.
#include <cstdint>
#include <string>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Color.h"
#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/runtime/Scheduler.h"

namespace engine {

class Action;
class Canvas;

class Node : public Ref {
public:
    static constexpr int kInvalidTag = -1;

    static Node* create();
    // Two-phase construction: subclasses override and call the base; false
    // makes their create() return null.
    virtual bool init();

    // The class name shown in scene dumps and used to find nodes by class.
    virtual const char* describe() const { return "Node"; }
    // The picture this node shows (a resource path or an atlas frame name),
    // empty when it shows none. Lets tests find a node by what is on screen.
    virtual std::string picture() const { return {}; }
    // The text a label shows; empty for other nodes.
    virtual std::string text() const { return {}; }

    // Children are kept in drawing order: by z, then by arrival. Adding a
    // child that already has a parent, or null, or the node itself, does
    // nothing.
    virtual void addChild(Node* child, int zOrder = 0, int tag = kInvalidTag);
    // `cleanup` stops the child's actions and timers (recursively). Removing
    // a node that is not a child does nothing.
    virtual void removeChild(Node* child, bool cleanup = true);
    void removeChildByTag(int tag, bool cleanup = true);
    void removeFromParent() { removeFromParentAndCleanup(true); }
    void removeFromParentAndCleanup(bool cleanup);
    void removeAllChildren(bool cleanup = true);
    void removeAllChildrenWithCleanup(bool cleanup) { removeAllChildren(cleanup); }
    // Moves `child` to `zOrder`, after the children already at that z.
    void reorderChild(Node* child, int zOrder);
    // The first child with `tag`, or null.
    Node* getChildByTag(int tag) const;
    const std::vector<Node*>& getChildren() const { return children_; }
    std::size_t getChildrenCount() const { return children_.size(); }
    Node* getParent() const { return parent_; }

    int getTag() const { return tag_; }
    void setTag(int tag) { tag_ = tag; }
    int getZOrder() const { return zOrder_; }
    // Changes the z-order; under a parent the child moves to its new place.
    void setZOrder(int zOrder);

    // Called when the node (or an ancestor) joins / leaves the running
    // scene; overrides must call the base, which recurses into children
    // and resumes / pauses the node's timers and actions.
    virtual void onEnter();
    virtual void onExit();
    // Called on the scene a transition reveals, once it has finished.
    virtual void onEnterTransitionDidFinish();
    bool isRunning() const { return running_; }
    // Stops this node's actions and timers and those of its subtree.
    virtual void cleanup();

    Vec2 getPosition() const { return position_; }
    void setPosition(Vec2 position) { position_ = position; }
    void setPosition(float x, float y) { position_ = {x, y}; }
    float getPositionX() const { return position_.x; }
    float getPositionY() const { return position_.y; }
    void setPositionX(float x) { position_.x = x; }
    void setPositionY(float y) { position_.y = y; }

    // Normalised (0..1) point of the content that sits at `position`.
    Vec2 getAnchorPoint() const { return anchor_; }
    void setAnchorPoint(Vec2 anchor) { anchor_ = anchor; }
    Vec2 getAnchorPointInPoints() const;
    // When set (layers and scenes) `position` is the content's origin while
    // the anchor remains the centre of scaling and rotation.
    bool isIgnoreAnchorPointForPosition() const { return ignoreAnchor_; }
    void ignoreAnchorPointForPosition(bool ignore) { ignoreAnchor_ = ignore; }

    Size getContentSize() const { return contentSize_; }
    virtual void setContentSize(Size size) { contentSize_ = size; }

    float getScale() const { return scaleX_; }
    float getScaleX() const { return scaleX_; }
    float getScaleY() const { return scaleY_; }
    void setScale(float scale) { scaleX_ = scaleY_ = scale; }
    void setScale(float sx, float sy) { scaleX_ = sx, scaleY_ = sy; }
    void setScaleX(float sx) { scaleX_ = sx; }
    void setScaleY(float sy) { scaleY_ = sy; }
    float getRotation() const { return rotation_; }
    void setRotation(float degrees) { rotation_ = degrees; }

    bool isVisible() const { return visible_; }
    virtual void setVisible(bool visible) { visible_ = visible; }

    // Maps this node's content space into its parent's.
    Affine nodeToParentTransform() const;
    // Maps this node's content space into the scene's (world, design units).
    Affine nodeToWorldTransform() const;
    Affine worldToNodeTransform() const { return nodeToWorldTransform().inverse(); }
    Vec2 convertToNodeSpace(Vec2 worldPoint) const;
    Vec2 convertToWorldSpace(Vec2 nodePoint) const;
    Vec2 convertTouchToNodeSpace(const class Touch* touch) const;
    // The content rectangle mapped into the parent's space.
    Rect boundingBox() const;

    Color3B getColor() const { return color_; }
    virtual void setColor(Color3B color) { color_ = color; }
    std::uint8_t getOpacity() const { return opacity_; }
    virtual void setOpacity(std::uint8_t opacity) { opacity_ = opacity; }
    // With cascading on, this node's opacity / colour multiplies into its
    // children's displayed values (on for menus and menu items).
    bool isCascadeOpacityEnabled() const { return cascadeOpacity_; }
    void setCascadeOpacityEnabled(bool enabled) { cascadeOpacity_ = enabled; }
    bool isCascadeColorEnabled() const { return cascadeColor_; }
    void setCascadeColorEnabled(bool enabled) { cascadeColor_ = enabled; }
    // Own value times the cascading ancestors' displayed values.
    std::uint8_t getDisplayedOpacity() const;
    Color3B getDisplayedColor() const;

    // Draws this node alone; `nodeToCanvas` maps its content space into the
    // canvas. The base draws nothing.
    virtual void draw(Canvas& canvas, const Affine& nodeToCanvas);
    // Draws the subtree: children with z < 0, then this node, then the rest.
    // An invisible node skips its whole subtree.
    virtual void visit(Canvas& canvas, const Affine& parentToCanvas);

    // Starts `action` on this node and returns it (null does nothing).
    Action* runAction(Action* action);
    void stopAllActions();
    void stopAction(Action* action);
    void stopActionByTag(int tag);
    Action* getActionByTag(int tag) const;
    std::size_t numberOfRunningActions() const;

    // Timers are member functions of a node class, keyed by (node, function):
    // schedule(&MyLayer::tick, 1.0f) ... unschedule(&MyLayer::tick).
    // The node must be of class T. `repeat` extra firings after the first.
    template <class T>
    void schedule(void (T::*fn)(float), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        static_assert(std::is_base_of_v<Node, T>, "timers are member functions of nodes");
        T* self = static_cast<T*>(this);
        scheduleTimer(
            static_cast<void (Ref::*)(float)>(fn), [self, fn](float dt) { (self->*fn)(dt); },
            interval, repeat, delay);
    }
    template <class T>
    void schedule(void (T::*fn)(), float interval = 0, unsigned repeat = kRepeatForever,
                  float delay = 0) {
        static_assert(std::is_base_of_v<Node, T>, "timers are member functions of nodes");
        T* self = static_cast<T*>(this);
        scheduleTimer(
            static_cast<void (Ref::*)()>(fn), [self, fn](float) { (self->*fn)(); }, interval,
            repeat, delay);
    }
    // Fires once, `delay` seconds from now, never within the current call.
    template <class Fn>
    void scheduleOnce(Fn fn, float delay) {
        schedule(fn, 0, 0, delay);
    }
    template <class T>
    void unschedule(void (T::*fn)(float)) {
        unscheduleTimer(static_cast<void (Ref::*)(float)>(fn));
    }
    template <class T>
    void unschedule(void (T::*fn)()) {
        unscheduleTimer(static_cast<void (Ref::*)()>(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)(float)) const {
        return isTimerScheduled(static_cast<void (Ref::*)(float)>(fn));
    }
    template <class T>
    bool isScheduled(void (T::*fn)()) const {
        return isTimerScheduled(static_cast<void (Ref::*)()>(fn));
    }
    void unscheduleAllSelectors();

    // Calls update(dt) every frame while running.
    void scheduleUpdate();
    void scheduleUpdateWithPriority(int priority);
    void unscheduleUpdate();
    virtual void update(float dt);

    // Stops / restarts this node's timers and actions (not its children's).
    void pauseSchedulerAndActions();
    void resumeSchedulerAndActions();

    // Heap only: create through a factory, end through release().
    Node();

protected:
    ~Node() override;

    void scheduleTimer(TimerKey key, Scheduler::Callback callback, float interval, unsigned repeat,
                       float delay);
    void unscheduleTimer(const TimerKey& key);
    bool isTimerScheduled(const TimerKey& key) const;
    void insertChild(Node* child);
    void detachChild(Node* child, bool cleanup);

private:
    Node* parent_ = nullptr;
    std::vector<Node*> children_;  // retained
    int tag_ = kInvalidTag;
    int zOrder_ = 0;
    bool running_ = false;
    bool visible_ = true;
    bool ignoreAnchor_ = false;
    bool cascadeOpacity_ = false;
    bool cascadeColor_ = false;
    Vec2 position_;
    Vec2 anchor_;
    Size contentSize_;
    float scaleX_ = 1;
    float scaleY_ = 1;
    float rotation_ = 0;
    Color3B color_ = Color3B::white();
    std::uint8_t opacity_ = 255;
};

// Allocates T, runs `initialise(node)` and autoreleases it; null when that
// fails. The body of a `create()` factory whose initialiser is not init().
template <class T, class Initialise>
T* createInitialised(Initialise&& initialise) {
    T* node = new T();
    if (!initialise(*node)) {
        node->release();
        return nullptr;
    }
    node->autorelease();
    return node;
}

// Allocates T, runs init() and autoreleases it; null when init fails. The
// usual body of a `create()` factory.
template <class T, class... Args>
T* createNode(Args&&... args) {
    return createInitialised<T>([&](T& node) { return node.init(std::forward<Args>(args)...); });
}

}  // namespace engine
