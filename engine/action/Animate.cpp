/*
 * Plays a list of sprite frames as a timed action. Animation holds the frames and timing; Animate
 * turns elapsed time into a frame index and changes the sprite only when that index changes.
 * Starting resets this state, and stopping puts the earlier frame back if asked.
 */
#include "engine/action/Animate.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Timing.h"
#include "engine/scene/Sprite.h"

namespace engine {

Animation* Animation::createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerFrame) {
    auto* animation = new Animation();
    for (SpriteFrame* frame : frames) animation->addSpriteFrame(frame);
    animation->delay_ = std::max(0.0f, delayPerFrame);
    animation->autorelease();
    return animation;
}

void Animation::addSpriteFrame(SpriteFrame* frame) {
    if (frame) frames_.emplace_back(frame);
}

bool Animation::addSpriteFrameWithName(const std::string& name) {
    SpriteFrame* frame = SpriteFrameCache::instance().spriteFrameByName(name);
    if (!frame) return false;
    addSpriteFrame(frame);
    return true;
}

float Animation::getDuration() const {
    return static_cast<float>(double(delay_) * frames_.size() * loops_);
}

// The duration is fixed here, while advance() reads frames, delay and loops live, so finish
// setting up the animation first.
Animate::Animate(Animation* animation)
    : FiniteTimeAction(animation->getDuration()), animation_(animation) {}

Animate* Animate::create(Animation* animation) {
    if (!animation) return nullptr;
    auto* animate = new Animate(animation);
    animate->autorelease();
    return animate;
}

void Animate::startWithTarget(Node* target) {
    FiniteTimeAction::startWithTarget(target);
    auto* sprite = dynamic_cast<Sprite*>(target);
    // Taken before the first advance() replaces the sprite's frame.
    original_ = sprite && animation_->getRestoreOriginalFrame() ? sprite->displayFrame() : nullptr;
    shown_ = -1;
}

void Animate::advance(double seconds) {
    auto* sprite = dynamic_cast<Sprite*>(getTarget());
    const auto& frames = animation_->getFrames();
    if (!sprite || frames.empty()) return;
    const double delay = animation_->getDelayPerUnit();
    const long total = static_cast<long>(frames.size() * animation_->getLoops());
    // The index counts across loops: with three frames, two loops and a 0.1 s delay, 0.35 s gives
    // 3, the first frame again. The tolerance stops rounding from holding a frame back. Without a
    // delay the last frame shows at once.
    long index =
        delay > 0 ? static_cast<long>(std::floor((seconds + kTimeTolerance) / delay)) : total - 1;
    // At the full duration the division gives total, one past the end.
    index = std::clamp(index, 0L, total - 1);
    if (index == shown_) return;
    shown_ = index;
    sprite->setDisplayFrame(frames[static_cast<std::size_t>(index) % frames.size()].get());
}

void Animate::stop() {
    if (auto* sprite = dynamic_cast<Sprite*>(getTarget()); sprite && original_) {
        sprite->setDisplayFrame(original_.get());
    }
    FiniteTimeAction::stop();
}

FiniteTimeAction* Animate::reverse() const {
    std::vector<SpriteFrame*> frames;
    for (auto it = animation_->getFrames().rbegin(); it != animation_->getFrames().rend(); ++it) {
        frames.push_back(it->get());
    }
    // A new Animation, so the forward one, which others may share, stays unchanged.
    Animation* back = Animation::createWithSpriteFrames(frames, animation_->getDelayPerUnit());
    back->setRestoreOriginalFrame(animation_->getRestoreOriginalFrame());
    back->setLoops(animation_->getLoops());
    return create(back);
}

}  // namespace engine
