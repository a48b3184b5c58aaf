#pragma once
// Frame animations: a list of sprite frames shown in turn on a sprite.
#include <string>
#include <vector>

#include "engine/action/Action.h"
#include "engine/core/Ref.h"
#include "engine/render/SpriteFrame.h"

namespace engine {

class Animation : public Ref {
public:
    // Null entries are skipped. `delayPerFrame` in seconds.
    static Animation* createWithSpriteFrames(const std::vector<SpriteFrame*>& frames,
                                             float delayPerFrame);
    static Animation* create() { return createWithSpriteFrames({}, 0); }

    void addSpriteFrame(SpriteFrame* frame);
    // Adds the frame cache's frame of that name; false (and nothing added)
    // when there is none.
    bool addSpriteFrameWithName(const std::string& name);

    const std::vector<RefPtr<SpriteFrame>>& getFrames() const { return frames_; }
    float getDelayPerUnit() const { return delay_; }
    void setDelayPerUnit(float seconds) { delay_ = seconds; }
    // Whether the sprite shows its earlier frame again when the animation ends.
    bool getRestoreOriginalFrame() const { return restore_; }
    void setRestoreOriginalFrame(bool restore) { restore_ = restore; }
    unsigned getLoops() const { return loops_; }
    void setLoops(unsigned loops) { loops_ = loops; }
    // frames × delay × loops, seconds.
    float getDuration() const;

private:
    Animation() = default;
    std::vector<RefPtr<SpriteFrame>> frames_;
    float delay_ = 0;
    bool restore_ = false;
    unsigned loops_ = 1;
};

// Plays an animation on a sprite: frame i shows from i × delay seconds on.
// On a node that is not a sprite it only takes its time.
class Animate : public FiniteTimeAction {
public:
    // Null when `animation` is null.
    static Animate* create(Animation* animation);
    Animation* getAnimation() const { return animation_.get(); }

    void startWithTarget(Node* target) override;
    void stop() override;
    // The frames in reverse order.
    FiniteTimeAction* reverse() const override;

protected:
    explicit Animate(Animation* animation);
    void advance(double seconds) override;

private:
    RefPtr<Animation> animation_;
    RefPtr<SpriteFrame> original_;
    long shown_ = -1;
};

}  // namespace engine
