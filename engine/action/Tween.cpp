/*
 * Changes node properties by blending between two ends: startWithTarget captures the starting
 * value, and update writes the value for the given progress back to the node. The By variants work
 * out their end or turn anew on each start, so a restarted action goes on from where the node then
 * stands. Blink switches visibility instead, and its stop puts back what the start found. Without
 * a target, updates change nothing.
 */
#include "engine/action/Tween.h"

#include <cmath>

#include "engine/scene/Node.h"

namespace engine {
namespace {

float lerp(float from, float to, float progress) { return from + (to - from) * progress; }

}  // namespace

FadeTo* FadeTo::create(float duration, std::uint8_t opacity) {
    return autoreleased(new FadeTo(duration, opacity));
}

void FadeTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    from_ = target ? target->getOpacity() : 0;
}

void FadeTo::update(float progress) {
    if (Node* node = getTarget()) {
        // Rounds to the nearest step: from 0 to 255 at progress 0.5 gives 127.5, stored as 128.
        // The narrowing relies on progress within 0..1, which keeps the result within 0..255.
        node->setOpacity(static_cast<std::uint8_t>(std::lround(lerp(from_, to_, progress))));
    }
}

FadeIn* FadeIn::create(float duration) { return autoreleased(new FadeIn(duration)); }

void FadeIn::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    // Has to follow the base start, which stores the node's own opacity here.
    from_ = 0;
}

FiniteTimeAction* FadeIn::reverse() const { return FadeOut::create(getDuration()); }

FadeOut* FadeOut::create(float duration) { return autoreleased(new FadeOut(duration)); }

void FadeOut::startWithTarget(Node* target) {
    FadeTo::startWithTarget(target);
    from_ = 255;
}

ScaleTo* ScaleTo::create(float duration, float scaleX, float scaleY) {
    return autoreleased(new ScaleTo(duration, scaleX, scaleY));
}

void ScaleTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) startX_ = target->getScaleX(), startY_ = target->getScaleY();
}

void ScaleTo::update(float progress) {
    if (Node* node = getTarget()) {
        node->setScale(lerp(startX_, endX_, progress), lerp(startY_, endY_, progress));
    }
}

ScaleBy* ScaleBy::create(float duration, float factorX, float factorY) {
    return autoreleased(new ScaleBy(duration, factorX, factorY));
}

void ScaleBy::startWithTarget(Node* target) {
    ScaleTo::startWithTarget(target);
    // The constructor left the bare factors in the end fields. Each start replaces them with
    // absolute scales: start 2 with factor 1.5 ends at 3.
    endX_ = startX_ * factorX_;
    endY_ = startY_ * factorY_;
}

FiniteTimeAction* ScaleBy::reverse() const {
    if (factorX_ == 0 || factorY_ == 0) return nullptr;
    return create(getDuration(), 1 / factorX_, 1 / factorY_);
}

MoveTo* MoveTo::create(float duration, Vec2 position) {
    return autoreleased(new MoveTo(duration, position));
}

void MoveTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    if (target) start_ = target->getPosition();
}

void MoveTo::update(float progress) {
    if (Node* node = getTarget()) {
        node->setPosition(lerp(start_.x, end_.x, progress), lerp(start_.y, end_.y, progress));
    }
}

MoveBy* MoveBy::create(float duration, Vec2 delta) {
    return autoreleased(new MoveBy(duration, delta));
}

void MoveBy::startWithTarget(Node* target) {
    MoveTo::startWithTarget(target);
    // Overwrites the delta that the constructor passed to the base as its end.
    end_ = start_ + delta_;
}

RotateTo* RotateTo::create(float duration, float degrees) {
    return autoreleased(new RotateTo(duration, degrees));
}

void RotateTo::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    // fmod keeps the sign, so a node at -370 starts from -10.
    start_ = target ? std::fmod(target->getRotation(), 360.0f) : 0;
    delta_ = end_ - start_;
    // From 350 to 10 the difference of -340 becomes 20: the node turns on through 360 and finishes
    // at 370, the same heading as 10.
    if (delta_ > 180) delta_ -= 360;
    if (delta_ < -180) delta_ += 360;
}

void RotateTo::update(float progress) {
    if (Node* node = getTarget()) node->setRotation(start_ + delta_ * progress);
}

RotateBy* RotateBy::create(float duration, float degrees) {
    return autoreleased(new RotateBy(duration, degrees));
}

void RotateBy::startWithTarget(Node* target) {
    // Bypasses RotateTo's start, which would fold the angle and the turn. Here a turn of 720 stays
    // two full rounds.
    FiniteTimeAction::startWithTarget(target);
    start_ = target ? target->getRotation() : 0;
    delta_ = by_;
}

Blink* Blink::create(float duration, unsigned times) {
    return autoreleased(new Blink(duration, times));
}

void Blink::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    originallyVisible_ = target ? target->isVisible() : true;
}

void Blink::update(float progress) {
    Node* node = getTarget();
    // At the end visibility is left to stop. The zero check also guards the division below.
    if (!node || times_ == 0 || progress >= 1) return;
    const float slice = 1.0f / times_;
    // With 2 blinks a slice is 0.5: hidden up to 0.25, shown until 0.5, hidden up to 0.75, then
    // shown.
    node->setVisible(std::fmod(progress, slice) > slice / 2);
}

void Blink::stop() {
    // Done before the base stop, so the restore does not depend on what that does with the target.
    if (Node* node = getTarget()) node->setVisible(originallyVisible_);
    FiniteTimeAction::stop();
}

}  // namespace engine
