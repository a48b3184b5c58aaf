#include "engine/scene/Transition.h"

#include <algorithm>
#include <utility>
#include <vector>

#include "engine/core/Timing.h"
#include "engine/runtime/Director.h"

namespace engine {
namespace {

// The pictures of fades that ended, kept for the next fade: two full-screen
// canvases that need not be allocated and written through again.
std::vector<Canvas>& spareFadePictures() {
    static std::vector<Canvas> spare;
    return spare;
}

// A spare canvas of the frame's size, or else an empty one.
Canvas takeSparePicture(const Canvas& frame) {
    std::vector<Canvas>& spare = spareFadePictures();
    for (auto at = spare.begin(); at != spare.end(); ++at) {
        if (at->width() == frame.width() && at->height() == frame.height()) {
            Canvas picture = std::move(*at);
            spare.erase(at);
            return picture;
        }
    }
    return Canvas();
}

template <class T>
T* createTransition(float duration, Scene* scene) {
    return createInitialised<T>(
        [&](T& transition) { return transition.initWithDuration(duration, scene); });
}

}  // namespace

TransitionScene* TransitionScene::create(float duration, Scene* scene) {
    return createTransition<TransitionScene>(duration, scene);
}

bool TransitionScene::initWithDuration(float duration, Scene* scene) {
    if (!scene || !Scene::init()) return false;
    duration_ = std::max(0.0f, duration);
    in_ = scene;
    Scene* running = Director::instance().getRunningScene();
    if (running != scene) out_ = running;
    return true;
}

float TransitionScene::getProgress() const {
    if (finished_ || duration_ <= 0) return 1;
    return static_cast<float>(std::clamp(elapsed_ / duration_, 0.0, 1.0));
}

void TransitionScene::onEnter() {
    Scene::onEnter();
    Director::instance().getTouchDispatcher().setDispatchEvents(false);
    if (!in_->isRunning()) in_->onEnter();
    scheduleUpdate();
}

void TransitionScene::onExit() {
    Scene::onExit();
    Director::instance().getTouchDispatcher().setDispatchEvents(true);
    if (out_ && out_->isRunning()) out_->onExit();
    // Interrupted by another replacement: the in-scene leaves as well.
    if (!finished_ && in_->isRunning()) in_->onExit();
}

void TransitionScene::cleanup() {
    Scene::cleanup();
    if (out_) out_->cleanup();
    if (!finished_) in_->cleanup();
    out_.reset();
}

void TransitionScene::update(float dt) {
    if (finished_) return;
    elapsed_ += dt;
    if (!timeReached(elapsed_, duration_)) return;
    finished_ = true;
    unscheduleUpdate();
    Director::instance().replaceScene(in_.get());
}

void TransitionScene::visit(Canvas& canvas, const Affine& parentToCanvas) {
    drawScenes(canvas, parentToCanvas, getProgress());
}

void TransitionScene::drawScenes(Canvas& canvas, const Affine& parentToCanvas, float progress) {
    Scene* shown = progress < 1 && out_ ? out_.get() : in_.get();
    shown->visit(canvas, parentToCanvas);
}

TransitionFade* TransitionFade::create(float duration, Scene* scene) {
    return createTransition<TransitionFade>(duration, scene);
}

void TransitionFade::preparePictures(int width, int height) {
    std::vector<Canvas>& spare = spareFadePictures();
    std::erase_if(spare,
                  [&](const Canvas& c) { return c.width() != width || c.height() != height; });
    while (spare.size() < 2) spare.emplace_back(width, height);
}

TransitionFade::~TransitionFade() {
    std::vector<Canvas>& spare = spareFadePictures();
    for (Canvas* picture : {&outPicture_, &inPicture_}) {
        if (picture->width() > 0 && spare.size() < 2) spare.push_back(std::move(*picture));
    }
}

void TransitionFade::onExit() {
    // At its end the frame shows the in-scene's picture alone, which then
    // runs on its own: its first frame need draw only what moved since.
    if (isFinished() && getInScene()) Director::instance().continueFrameFrom(inPicture_);
    TransitionScene::onExit();
}

void TransitionFade::drawScenes(Canvas& canvas, const Affine& parentToCanvas, float progress) {
    // Each scene is drawn into a canvas of its own, which keeps its picture
    // from the frame before and draws again only what moved there; the frame
    // is then the out-scene's picture with the in-scene's faded over it.
    const float p = std::max(progress, 0.0f);
    drawKept(inPicture_, getInScene(), canvas, parentToCanvas);
    if (getOutScene()) {
        // The frame on screen is the out-scene's last one: its first picture
        // goes on from there and draws only what has moved since.
        if (outPicture_.width() != canvas.width() || outPicture_.height() != canvas.height()) {
            outPicture_ = takeSparePicture(canvas);
            outPicture_.continueFrom(canvas);
        }
        drawKept(outPicture_, getOutScene(), canvas, parentToCanvas);
        canvas.drawCrossFade(outPicture_, inPicture_, p);
    } else if (p > 0) {
        canvas.drawCanvas(inPicture_, true, {0, 0, float(canvas.width()), float(canvas.height())},
                          Affine::identity(), {p, p, p, p});
    }
}

void TransitionFade::drawKept(Canvas& picture, Scene* scene, const Canvas& frame,
                              const Affine& parentToCanvas) {
    if (!scene) return;
    if (picture.width() != frame.width() || picture.height() != frame.height()) {
        picture = takeSparePicture(frame);
        if (picture.width() != frame.width() || picture.height() != frame.height()) {
            picture.resize(frame.width(), frame.height());
        }
        // Whatever it held, its first batch draws all of it.
        picture.setRetained(true);
    }
    // One batch, as the director draws a frame: what the scene's opaque
    // pictures cover is not drawn beneath them. The canvas stays unchanged
    // until the next frame's drawing, so the frame may record it for later.
    picture.beginBatch();
    picture.clear({0, 0, 0, 255});
    scene->visit(picture, parentToCanvas);
    picture.endBatch();
}

TransitionCentreReveal* TransitionCentreReveal::create(float duration, Scene* scene) {
    return createTransition<TransitionCentreReveal>(duration, scene);
}

void TransitionCentreReveal::drawScenes(Canvas& canvas, const Affine& parentToCanvas,
                                        float progress) {
    if (getOutScene()) getOutScene()->visit(canvas, parentToCanvas);
    if (progress <= 0) return;
    const float w = canvas.width() * progress, h = canvas.height() * progress;
    canvas.setClip({(canvas.width() - w) / 2, (canvas.height() - h) / 2, w, h});
    getInScene()->visit(canvas, parentToCanvas);
    canvas.resetClip();
}

}  // namespace engine
