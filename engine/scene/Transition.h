#pragma once
// Scene changes drawn over a duration. A transition is itself a scene,
// passed to Director::replaceScene; it takes the running scene as its
// out-scene when it is created.
//
// The in-scene enters the stage when the transition starts (so its timers
// count from then) and the out-scene exits when the transition ends, after
// which the in-scene runs on its own. Touches are not dispatched while a
// transition runs. Replacing a transition before it ends makes both of its
// scenes exit.
#include "engine/render/Canvas.h"
#include "engine/scene/Scene.h"

namespace engine {

class TransitionScene : public Scene {
public:
    // Null when `scene` is null. `duration` in seconds.
    static TransitionScene* create(float duration, Scene* scene);
    virtual bool initWithDuration(float duration, Scene* scene);
    const char* describe() const override { return "TransitionScene"; }

    Scene* getInScene() const { return in_.get(); }
    Scene* getOutScene() const { return out_.get(); }
    float getDuration() const { return duration_; }
    // 0 at the start, 1 at the end.
    float getProgress() const;
    // Whether it ran to its end (rather than being replaced before).
    bool isFinished() const { return finished_; }

    void onEnter() override;
    void onExit() override;
    void cleanup() override;
    void update(float dt) override;
    void visit(Canvas& canvas, const Affine& parentToCanvas) override;

protected:
    ~TransitionScene() override = default;
    // Draws both scenes at `progress`. The base shows the out-scene until
    // the end.
    virtual void drawScenes(Canvas& canvas, const Affine& parentToCanvas, float progress);

private:
    RefPtr<Scene> in_;
    RefPtr<Scene> out_;
    float duration_ = 0;
    double elapsed_ = 0;
    bool finished_ = false;
};

// Cross-fade: the in-scene's picture fades in over the out-scene's.
class TransitionFade : public TransitionScene {
public:
    static TransitionFade* create(float duration, Scene* scene);
    const char* describe() const override { return "TransitionFade"; }
    void onExit() override;
    // Makes the two pictures a fade of frames `width` x `height` draws into,
    // so that the first fade's first frame does not pay for their memory.
    static void preparePictures(int width, int height);

protected:
    ~TransitionFade() override;
    void drawScenes(Canvas& canvas, const Affine& parentToCanvas, float progress) override;

private:
    // Draws `scene` into `picture`, a kept canvas of the frame's size, taken
    // (on the first frame) from the ones earlier fades left.
    static void drawKept(Canvas& picture, Scene* scene, const Canvas& frame,
                         const Affine& parentToCanvas);
    Canvas outPicture_, inPicture_;
};

// Centre-out reveal: the in-scene shows inside a centred rectangle that grows
// from nothing to the whole screen.
class TransitionCentreReveal : public TransitionScene {
public:
    static TransitionCentreReveal* create(float duration, Scene* scene);
    const char* describe() const override { return "TransitionCentreReveal"; }

protected:
    void drawScenes(Canvas& canvas, const Affine& parentToCanvas, float progress) override;
};

}  // namespace engine
