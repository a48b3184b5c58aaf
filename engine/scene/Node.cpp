/*
 * Implements the scene tree: ownership of children, stage and cleanup callbacks, transforms,
 * drawing order, and access to timers and actions. A parent retains its children and they point
 * back without retaining it, so callbacks that may drop references run under a temporary hold.
 * running_ links the parts: it decides whether an added child enters at once and whether new
 * timers and actions start paused. The child list stays sorted by z, and visit and getChildByTag
 * walk it in that order.
 */
#include "engine/scene/Node.h"

#include <algorithm>
#include <numbers>

#include "engine/action/Action.h"
#include "engine/core/Check.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/Director.h"
#include "engine/runtime/Touch.h"

namespace engine {
namespace {

Scheduler& scheduler() { return Director::instance().getScheduler(); }
ActionManager& actionManager() { return Director::instance().getActionManager(); }

}  // namespace

Node::Node() = default;

Node::~Node() {
    // Entries keyed by this node must not outlive it.
    scheduler().unscheduleAllForTarget(this);
    actionManager().removeAllActionsFromTarget(this);
    // A child that someone else still holds survives as a root, so its parent pointer must be
    // cleared before the release.
    for (Node* child : children_) {
        child->parent_ = nullptr;
        child->release();
    }
}

Node* Node::create() { return createNode<Node>(); }

bool Node::init() { return true; }

void Node::insertChild(Node* child) {
    // upper_bound places the child after those with an equal z: inserting z 0 into 0, 0, 1 puts it
    // at index 2.
    auto at = std::upper_bound(children_.begin(), children_.end(), child->zOrder_,
                               [](int z, const Node* existing) { return z < existing->zOrder_; });
    children_.insert(at, child);
    // Drawing and touch order rely on it: by z, then in order of arrival.
    BIMO_CHECK_EXPENSIVE(
        std::is_sorted(children_.begin(), children_.end(),
                       [](const Node* a, const Node* b) { return a->zOrder_ < b->zOrder_; }));
}

void Node::addChild(Node* child, int zOrder, int tag) {
    // A child that already has a parent is left where it is; to move it, remove it from the old
    // parent first.
    if (!child || child == this || child->parent_) return;
    child->retain();
    child->zOrder_ = zOrder;
    if (tag != kInvalidTag) child->tag_ = tag;
    child->parent_ = this;
    insertChild(child);
    // Comes last, so onEnter sees the parent, z and tag in place. If this node is not running, its
    // own onEnter will enter the child later.
    if (running_) child->onEnter();
}

void Node::detachChild(Node* child, bool cleanup) {
    // The child's cleanup may release this node's last holder (an action's
    // callback target); stay alive until the child is detached.
    RefPtr<Node> keep(this);
    // Exit before cleanup so onExit overrides still see their timers.
    if (running_) child->onExit();
    if (cleanup) child->cleanup();
    // Looked up only now, because the exit and cleanup callbacks may have changed the list and
    // made an earlier position stale.
    auto found = std::find(children_.begin(), children_.end(), child);
    if (found != children_.end()) children_.erase(found);
    child->parent_ = nullptr;
    child->release();
}

void Node::removeChild(Node* child, bool cleanup) {
    if (!child || child->parent_ != this) return;
    detachChild(child, cleanup);
}

void Node::removeChildByTag(int tag, bool cleanup) { removeChild(getChildByTag(tag), cleanup); }

void Node::removeFromParentAndCleanup(bool cleanup) {
    if (parent_) parent_->removeChild(this, cleanup);
}

void Node::removeAllChildren(bool cleanup) {
    RefPtr<Node> keep(this);
    std::vector<Node*> children;
    // Emptying the list first means the loop walks a private copy; a child added by one of the
    // callbacks goes into the new list and is not removed here.
    children.swap(children_);
    // Held until all have left: an onExit may drop the last other reference
    // to a sibling.
    for (Node* child : children) {
        if (running_) child->onExit();
        if (cleanup) child->cleanup();
        child->parent_ = nullptr;
    }
    for (Node* child : children) child->release();
}

void Node::reorderChild(Node* child, int zOrder) {
    if (!child || child->parent_ != this) return;
    auto found = std::find(children_.begin(), children_.end(), child);
    // The child leaves and rejoins the list without touching its reference count or stage state.
    // Even with an unchanged z it moves behind its equals.
    children_.erase(found);
    child->zOrder_ = zOrder;
    insertChild(child);
}

void Node::setZOrder(int zOrder) {
    // With a parent, the change must go through its list, or the list would no longer be sorted.
    if (parent_) {
        parent_->reorderChild(this, zOrder);
    } else {
        zOrder_ = zOrder;
    }
}

Node* Node::getChildByTag(int tag) const {
    for (Node* child : children_) {
        if (child->tag_ == tag) return child;
    }
    return nullptr;
}

void Node::onEnter() {
    // Set before the children enter, so a child added from an onEnter enters at once through
    // addChild; the running_ test below then keeps it from entering twice.
    running_ = true;
    // A copy: an onEnter may add or remove siblings.
    const std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this && !child->running_) child->onEnter();
    }
    // Timers and actions resume only after the children present at the start have been handled.
    resumeSchedulerAndActions();
}

void Node::onExit() {
    // The reverse of onEnter: this node's timers and actions pause before the children exit.
    pauseSchedulerAndActions();
    running_ = false;
    const std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this && child->running_) child->onExit();
    }
}

void Node::onEnterTransitionDidFinish() {
    const std::vector<Node*> children = children_;
    for (Node* child : children) {
        if (child->parent_ == this) child->onEnterTransitionDidFinish();
    }
}

void Node::cleanup() {
    // Stopping an action can release the last holder of this node (a
    // callback's target that owns it); finish the walk first.
    RefPtr<Node> keep(this);
    // The stop calls cover this node alone; the loop below repeats them for the whole subtree.
    stopAllActions();
    unscheduleAllSelectors();
    unscheduleUpdate();
    const std::vector<Node*> children = children_;
    for (Node* child : children) child->cleanup();
}

Vec2 Node::getAnchorPointInPoints() const {
    return {anchor_.x * contentSize_.width, anchor_.y * contentSize_.height};
}

Affine Node::nodeToParentTransform() const {
    const Vec2 anchor = getAnchorPointInPoints();
    Vec2 origin = position_;
    // The last translation subtracts the anchor again, so adding it here puts the node's origin at
    // its position while rotation and scale still pivot on the anchor. An unrotated, unscaled 400
    // by 300 node with a centre anchor shifts by (200, 150) and back.
    if (ignoreAnchor_) origin += anchor;
    constexpr float kRadiansPerDegree = std::numbers::pi_v<float> / 180;
    Affine m = Affine::translation(origin.x, origin.y);
    // The sign is flipped, so a positive rotation_ turns against the positive direction of
    // Affine::rotation.
    if (rotation_ != 0) m = m * Affine::rotation(-rotation_ * kRadiansPerDegree);
    if (scaleX_ != 1 || scaleY_ != 1) m = m * Affine::scaling(scaleX_, scaleY_);
    if (anchor.x != 0 || anchor.y != 0) m = m * Affine::translation(-anchor.x, -anchor.y);
    return m;
}

Affine Node::nodeToWorldTransform() const {
    Affine m = nodeToParentTransform();
    // Each ancestor's transform goes on the left, so a point passes through the nearest parent
    // first and the root last.
    for (const Node* p = parent_; p; p = p->parent_) m = p->nodeToParentTransform() * m;
    return m;
}

Vec2 Node::convertToNodeSpace(Vec2 worldPoint) const {
    return worldToNodeTransform().apply(worldPoint);
}

Vec2 Node::convertToWorldSpace(Vec2 nodePoint) const {
    return nodeToWorldTransform().apply(nodePoint);
}

Vec2 Node::convertTouchToNodeSpace(const Touch* touch) const {
    return touch ? convertToNodeSpace(touch->getLocation()) : Vec2{};
}

Rect Node::boundingBox() const {
    return nodeToParentTransform().applyToRect({0, 0, contentSize_.width, contentSize_.height});
}

std::uint8_t Node::getDisplayedOpacity() const {
    if (!parent_ || !parent_->cascadeOpacity_) return opacity_;
    // Adding 127 rounds to the nearest value instead of down: 128 under a parent at 254 is 32512 /
    // 255, about 127.5, and 200 under 100 gives 78. A parent at 255 leaves the value unchanged.
    // The recursion stops at the first ancestor that does not cascade.
    return static_cast<std::uint8_t>((opacity_ * parent_->getDisplayedOpacity() + 127) / 255);
}

Color3B Node::getDisplayedColor() const {
    if (!parent_ || !parent_->cascadeColor_) return color_;
    const Color3B p = parent_->getDisplayedColor();
    auto mul = [](int a, int b) { return static_cast<std::uint8_t>((a * b + 127) / 255); };
    return {mul(color_.r, p.r), mul(color_.g, p.g), mul(color_.b, p.b)};
}

void Node::draw(Canvas&, const Affine&) {}

void Node::visit(Canvas& canvas, const Affine& parentToCanvas) {
    // Returning here hides the whole subtree, whatever the children's own flags say.
    if (!visible_) return;
    const Affine toCanvas = parentToCanvas * nodeToParentTransform();
    // Drawing does not change the tree, so the children are walked in place
    // (by index, which stays in bounds even if a draw misbehaves).
    std::size_t i = 0;
    // Children with a negative z are drawn behind this node's own content; the loop after draw
    // continues from the same index. With z values -1, 0 and 2 the order is -1, the node, 0, 2.
    for (; i < children_.size() && children_[i]->zOrder_ < 0; ++i) {
        children_[i]->visit(canvas, toCanvas);
    }
    draw(canvas, toCanvas);
    for (; i < children_.size(); ++i) children_[i]->visit(canvas, toCanvas);
}

Action* Node::runAction(Action* action) {
    if (!action) return nullptr;
    // An action given to a node off stage starts paused, and onEnter resumes it.
    actionManager().addAction(action, this, !running_);
    return action;
}

void Node::stopAllActions() { actionManager().removeAllActionsFromTarget(this); }

void Node::stopAction(Action* action) {
    // Actions that belong to another target are left alone.
    if (action && action->getTarget() == this) actionManager().removeAction(action);
}

void Node::stopActionByTag(int tag) { actionManager().removeActionByTag(tag, this); }

Action* Node::getActionByTag(int tag) const { return actionManager().getActionByTag(tag, this); }

std::size_t Node::numberOfRunningActions() const {
    return actionManager().numberOfRunningActionsInTarget(this);
}

void Node::scheduleTimer(TimerKey key, Scheduler::Callback callback, float interval,
                         unsigned repeat, float delay) {
    scheduler().schedule(this, std::move(key), std::move(callback), interval, repeat, delay,
                         !running_);
}

void Node::unscheduleTimer(const TimerKey& key) { scheduler().unschedule(this, key); }

bool Node::isTimerScheduled(const TimerKey& key) const {
    return scheduler().isScheduled(this, key);
}

void Node::unscheduleAllSelectors() { scheduler().unscheduleTimersForTarget(this); }

void Node::scheduleUpdate() { scheduleUpdateWithPriority(0); }

void Node::scheduleUpdateWithPriority(int priority) {
    // The callback captures a bare pointer without retaining the node, so it depends on the
    // destructor removing the entry.
    scheduler().scheduleUpdate(this, priority, !running_, [this](float dt) { update(dt); });
}

void Node::unscheduleUpdate() { scheduler().unscheduleUpdate(this); }

void Node::update(float) {}

// Called by onExit; timers and actions have separate managers, so both must be paused together and
// resumed together.
void Node::pauseSchedulerAndActions() {
    scheduler().pauseTarget(this);
    actionManager().pauseTarget(this);
}

void Node::resumeSchedulerAndActions() {
    scheduler().resumeTarget(this);
    actionManager().resumeTarget(this);
}

}  // namespace engine
