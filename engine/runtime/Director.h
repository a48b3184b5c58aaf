#pragma once
// The frame loop and the stage: which scene runs, the design resolution,
// pause, and the engine services every node reaches (scheduler, actions,
// touch dispatch).
//
// One frame (mainLoop): switch to a scene requested by replaceScene → input
// events queued since the last frame → timers, updates and actions (unless
// paused) → draw the running scene into the design-size framebuffer →
// present → drain the autorelease pool. Everything on one thread.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/core/Ref.h"
#include "engine/platform/Platform.h"
#include "engine/render/Canvas.h"
#include "engine/runtime/ActionManager.h"
#include "engine/runtime/Scheduler.h"
#include "engine/runtime/TouchDispatcher.h"

namespace engine {

class Scene;

class Director {
public:
    // Lives until the process ends, so nodes destroyed late still find it.
    static Director& instance();

    Director(const Director&) = delete;
    Director& operator=(const Director&) = delete;

    // Whether a host view (drawing surface) is attached: a renderer that
    // starts again on a recreated surface finds one and leaves the game be.
    void attachView() { viewAttached_ = true; }
    bool isViewAttached() const { return viewAttached_; }
    // The host's seam (not owned; null detaches). Its frame size becomes the
    // director's frame size.
    void setPlatform(Platform* platform);
    Platform* getPlatform() const { return platform_; }
    // The surface in host pixels.
    void setFrameSize(Size pixels);
    Size getFrameSize() const { return frameSize_; }
    // The coordinate space of every screen, with the "cover" fit: scaled by
    // max(frameW/W, frameH/H), centred, overflow cut off. Resizes the
    // framebuffer to the design size.
    void setDesignResolutionSize(float width, float height);
    Size getDesignResolutionSize() const { return designSize_; }
    // What screens read: the design size.
    Size getWinSize() const { return designSize_; }
    // Host pixels per design unit under the cover fit (1 without a frame).
    float fitScale() const;
    // A host pixel (origin top-left, y down) in design units (y up).
    Vec2 convertToDesign(Vec2 pixel) const;
    // The part of the design area that is on screen.
    Rect visibleRect() const;

    // The first scene, which enters at once; later calls replace.
    void runWithScene(Scene* scene);
    // Takes effect at the start of the next frame. The old scene exits and is
    // cleaned up (its timers and actions stop) and released; a transition
    // (itself a scene) lets it exit when it ends.
    void replaceScene(Scene* scene);
    Scene* getRunningScene() const { return running_.get(); }
    // The scene waiting to replace the running one, or null.
    Scene* getNextScene() const { return next_.get(); }
    // Exits and releases every scene, clears the services and detaches the
    // view; a test uses it to start from nothing.
    void reset();

    // One frame of `dt` seconds. Does nothing while the animation is stopped.
    void mainLoop(float dt);
    // Draws the running scene into the framebuffer (mainLoop calls it).
    void drawScene();
    // Whether mainLoop draws every frame (hosts that only read frames now
    // and then may draw on demand with drawScene).
    void setDrawsEveryFrame(bool draws) { drawsEveryFrame_ = draws; }
    bool drawsEveryFrame() const { return drawsEveryFrame_; }
    // Read only: the director keeps the frame and draws the next one over it.
    const Canvas& framebuffer() const { return framebuffer_; }
    // The next frame goes on from `picture`, a kept canvas of the frame's
    // size that drew the scene about to run (a fade's in-scene, at its end):
    // it draws only what differs from that one's last batch.
    void continueFrameFrom(const Canvas& picture);

    // Pause stands timers, actions and updates still; touches are still
    // delivered. Resuming a running director does nothing.
    void pause() { paused_ = true; }
    void resume() { paused_ = false; }
    bool isPaused() const { return paused_; }
    // The frame loop itself (the app in the background), apart from pause.
    void stopAnimation() { animating_ = false; }
    void startAnimation() { animating_ = true; }
    bool isAnimating() const { return animating_; }
    void setAnimationInterval(double seconds) { animationInterval_ = seconds; }
    double getAnimationInterval() const { return animationInterval_; }
    void setDisplayStats(bool display) { displayStats_ = display; }
    bool isDisplayStats() const { return displayStats_; }
    // Empties the texture and sprite frame caches.
    void purgeCachedData();

    // The pictures the screen on stage is expected to lead to (the app's
    // table), given the scene on stage (a transition's incoming scene).
    using Foresight = const std::vector<std::string>& (*)(Scene* onStage);
    // Null (the default, and after reset) prepares nothing.
    void setForesight(Foresight foresight) { foresight_ = foresight; }
    // Work that can wait for the time between frames: preparing the
    // pictures the screen on stage is expected to lead to, so that building
    // the next screen finds them decoded, and then giving back the storage
    // of pictures dropped in a frame (lateRelease). A piece (about a
    // millisecond) is begun only while `pieceFits()` says so. A host calls
    // this after it has presented a frame, with the time left before the
    // next one.
    void idle(const std::function<bool()>& pieceFits);

    std::uint64_t getTotalFrames() const { return frames_; }
    // Seconds of frame time run so far.
    double getTotalTime() const { return totalTime_; }

    // Queued; dispatched at the start of the next frame. A location that is
    // not finite or lies farther off the design surface than the surface's
    // own width or height is dropped there, with a debug line: a start or
    // move never arrives, an end or cancel arrives where the finger last was.
    void queueTouchEvent(const TouchEvent& event) { events_.push_back(event); }
    // What the next frame will dispatch, for hosts that watch the touches.
    const std::vector<TouchEvent>& pendingTouchEvents() const { return events_; }
    // Whether `location` (design units) is one a touch event may carry.
    bool isTouchLocation(Vec2 location) const;
    Scheduler& getScheduler() { return scheduler_; }
    ActionManager& getActionManager() { return actionManager_; }
    TouchDispatcher& getTouchDispatcher() { return touchDispatcher_; }

private:
    Director();
    ~Director() = default;

    void setNextScene();
    void dispatchEvents();

    Platform* platform_ = nullptr;
    Size frameSize_;
    Size designSize_;
    Canvas framebuffer_;
    RefPtr<Scene> running_;
    RefPtr<Scene> next_;
    Scheduler scheduler_;
    ActionManager actionManager_;
    TouchDispatcher touchDispatcher_;
    std::vector<TouchEvent> events_;
    bool viewAttached_ = false;
    bool paused_ = false;
    bool animating_ = true;
    bool drawsEveryFrame_ = true;
    bool displayStats_ = false;
    double animationInterval_ = 1.0 / 60;
    std::uint64_t frames_ = 0;
    double totalTime_ = 0;
    Foresight foresight_ = nullptr;
};

}  // namespace engine
