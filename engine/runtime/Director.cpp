#include "engine/runtime/Director.h"

#include <algorithm>
#include <cmath>
#include <optional>
#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/core/Check.h"
#include "engine/core/LateRelease.h"
#include "engine/core/Log.h"
#include "engine/core/NumberText.h"
#include "engine/render/SpriteFrame.h"
#include "engine/render/TextureCache.h"
#include "engine/scene/Scene.h"
#include "engine/scene/Transition.h"

namespace engine {
namespace {

std::string shortNumber(double value) {
    char text[32];
    return {text, formatFloatChars(text, text + sizeof text, value).ptr};
}

}  // namespace

Director& Director::instance() {
    // Never destroyed: nodes released during static destruction still
    // withdraw their timers here.
    static Director* director = new Director();
    return *director;
}

Director::Director() {
    // Actions step as the first update of each frame, so that timers and
    // actions started by either one's callbacks both begin on the next frame.
    scheduler_.scheduleUpdate(nullptr, Scheduler::kSystemPriority, false,
                              [this](float dt) { actionManager_.update(dt); });
    // Frames differ from one another by little: only what changed is drawn again.
    framebuffer_.setRetained(true);
}

void Director::setPlatform(Platform* platform) {
    platform_ = platform;
    if (platform_) setFrameSize(platform_->frameSize());
}

void Director::setFrameSize(Size pixels) { frameSize_ = pixels; }

void Director::setDesignResolutionSize(float width, float height) {
    designSize_ = {std::max(0.0f, width), std::max(0.0f, height)};
    framebuffer_.resize(static_cast<int>(std::lround(designSize_.width)),
                        static_cast<int>(std::lround(designSize_.height)));
}

float Director::fitScale() const {
    if (designSize_.width <= 0 || designSize_.height <= 0 || frameSize_.width <= 0 ||
        frameSize_.height <= 0) {
        return 1;
    }
    return std::max(frameSize_.width / designSize_.width, frameSize_.height / designSize_.height);
}

Vec2 Director::convertToDesign(Vec2 pixel) const {
    const float scale = fitScale();
    const Vec2 overflow{(designSize_.width * scale - frameSize_.width) / 2,
                        (designSize_.height * scale - frameSize_.height) / 2};
    return {(pixel.x + overflow.x) / scale, (frameSize_.height - pixel.y + overflow.y) / scale};
}

Rect Director::visibleRect() const {
    const float scale = fitScale();
    if (frameSize_.width <= 0 || frameSize_.height <= 0) return {{0, 0}, designSize_};
    const Size visible{frameSize_.width / scale, frameSize_.height / scale};
    return {{(designSize_.width - visible.width) / 2, (designSize_.height - visible.height) / 2},
            visible};
}

void Director::runWithScene(Scene* scene) {
    if (!scene) return;
    if (running_) {
        replaceScene(scene);
        return;
    }
    next_ = scene;
    setNextScene();
    // The frame's size is settled by the first scene.
    TransitionFade::preparePictures(framebuffer_.width(), framebuffer_.height());
}

void Director::replaceScene(Scene* scene) {
    if (!scene) return;
    next_ = scene;
}

void Director::setNextScene() {
    RefPtr<Scene> incoming = std::move(next_);
    RefPtr<Scene> outgoing = running_;
    auto* transition = dynamic_cast<TransitionScene*>(incoming.get());
    // A transition keeps its out-scene on the stage until it ends.
    const bool keepOutgoing = transition && transition->getOutScene() == outgoing.get();
    if (outgoing && outgoing != incoming && !keepOutgoing) {
        if (outgoing->isRunning()) outgoing->onExit();
        outgoing->cleanup();
    }
    running_ = incoming;
    if (!incoming->isRunning()) incoming->onEnter();
    if (!transition) incoming->onEnterTransitionDidFinish();
}

void Director::reset() {
    events_.clear();
    next_.reset();
    if (RefPtr<Scene> scene = std::move(running_)) {
        if (scene->isRunning()) scene->onExit();
        scene->cleanup();
    }
    touchDispatcher_.reset();
    actionManager_.removeAllActions();
    scheduler_.unscheduleAll();
    scheduler_.scheduleUpdate(nullptr, Scheduler::kSystemPriority, false,
                              [this](float dt) { actionManager_.update(dt); });
    AutoreleasePool::instance().drain();
    viewAttached_ = false;
    paused_ = false;
    animating_ = true;
    frames_ = 0;
    totalTime_ = 0;
    foresight_ = nullptr;
    TextureCache::instance().expect({});
}

bool Director::isTouchLocation(Vec2 location) const {
    // The surface's own size past each edge: a finger slid off the glass or
    // a pointer held past the window still counts, a driver's garbage (or
    // a distance that no int holds) does not.
    const float w = designSize_.width, h = designSize_.height;
    return std::isfinite(location.x) && std::isfinite(location.y) && -w <= location.x &&
           location.x <= 2 * w && -h <= location.y && location.y <= 2 * h;
}

void Director::dispatchEvents() {
    std::vector<TouchEvent> events;
    events.swap(events_);
    for (const TouchEvent& event : events) {
        Vec2 location{event.x, event.y};
        if (!isTouchLocation(location)) {
            log::debug("TOUCH", "finger " + std::to_string(event.id) + " at (" +
                                    shortNumber(event.x) + ", " + shortNumber(event.y) +
                                    ") lies off the surface: dropped");
            const bool lifts =
                event.phase == TouchPhase::Ended || event.phase == TouchPhase::Cancelled;
            const std::optional<Vec2> last = touchDispatcher_.locationOf(event.id);
            if (!lifts || !last) continue;
            location = *last;
        }
        touchDispatcher_.handleTouch(event.phase, event.id, location);
    }
    // Registrations made during a dispatch wait until it is over.
    BIMO_CHECK(!touchDispatcher_.dispatching());
}

void Director::mainLoop(float dt) {
    if (!animating_) return;
    if (next_) setNextScene();
    dispatchEvents();
    if (!paused_) scheduler_.update(dt);
    // Sound runs on under a pause (the game pauses music itself), but not
    // while the loop is stopped in the background.
    AudioEngine::instance().advance(dt);
    if (drawsEveryFrame_) {
        drawScene();
        if (platform_) platform_->present(framebuffer_);
    }
    AutoreleasePool::instance().drain();
    lateRelease::endFrame();
    ++frames_;
    totalTime_ += dt;
}

void Director::drawScene() {
    if (framebuffer_.width() <= 0 || framebuffer_.height() <= 0) return;
    framebuffer_.resetClip();
    // One batch per frame: what opaque pictures cover is never drawn.
    framebuffer_.beginBatch();
    framebuffer_.clear({0, 0, 0, 255});
    if (running_) running_->visit(framebuffer_, Affine::identity());
    framebuffer_.endBatch();
}

void Director::continueFrameFrom(const Canvas& picture) {
    if (picture.width() == framebuffer_.width() && picture.height() == framebuffer_.height()) {
        framebuffer_.continueFrom(picture);
    }
}

void Director::idle(const std::function<bool()>& pieceFits) {
    if (foresight_ && running_ && animating_) {
        TextureCache& cache = TextureCache::instance();
        Scene* onStage = running_.get();
        if (auto* transition = dynamic_cast<TransitionScene*>(onStage))
            onStage = transition->getInScene();
        cache.expect(foresight_(onStage));
        bool fits = true;
        while ((fits = pieceFits()) && cache.prepareStep()) {
        }
        if (!fits) return;
    }
    // Preparing comes first (memory waits a few frames at most), and then
    // one block a frame, as a piece of its own: a scene dropped leaves
    // several, and one frame's idle time then carries one of them, not all.
    if (lateRelease::heldBytes() > 0 && pieceFits()) lateRelease::giveBackOne();
}

void Director::purgeCachedData() {
    SpriteFrameCache::instance().removeAll();
    TextureCache::instance().removeAllTextures();
}

}  // namespace engine
