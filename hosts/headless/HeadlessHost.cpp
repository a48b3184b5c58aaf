/*
 * Drives the one shared director frame by frame, with a clock made of counted frames, so game time
 * does not depend on the machine's speed. The touch helpers queue an event and call step(), which
 * runs a director frame, then a set number of idle pieces, then counts the frame. Pictures are
 * drawn on request through framebuffer(), also for an observer that asks for the previous frame.
 * Stage, caches and platform belong to the director, so constructor and destructor both reset
 * them.
 */
#include "hosts/headless/HeadlessHost.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <fstream>

#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/render/ImageCodec.h"
#include "engine/runtime/Director.h"

namespace hosts::headless {

HeadlessHost::HeadlessHost(engine::DeviceProfile profile, engine::Size frameSize)
    : profile_(profile), frameSize_(frameSize) {
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.purgeCachedData();
    // A launch in the iPad profile leaves its search path behind; the resource
    // root stays whatever the test chose.
    engine::FileUtils::instance().setSearchPaths({});
    director.setPlatform(this);
    director.setDesignResolutionSize(frameSize.width, frameSize.height);
    director.setAnimationInterval(kFrameSeconds);
    director.setDrawsEveryFrame(false);
}

HeadlessHost::~HeadlessHost() {
    engine::Director& director = engine::Director::instance();
    director.reset();
    director.purgeCachedData();
    // A platform installed since by someone else is kept; this host removes only itself, so that
    // the director holds no pointer to a destroyed object.
    if (director.getPlatform() == this) director.setPlatform(nullptr);
    director.setDrawsEveryFrame(true);
}

void HeadlessHost::setDrawEveryFrame(bool draws) {
    engine::Director::instance().setDrawsEveryFrame(draws);
}

// Multiplied from the count rather than summed, so rounding errors do not pile up. The count rises
// after the idle work, so the whole first frame sees 0 and the second 1/60 s.
double HeadlessHost::now() const { return static_cast<double>(frames_) * kFrameSeconds; }

void HeadlessHost::present(const engine::Canvas&) { ++presented_; }

bool HeadlessHost::launch(const AppEntries& entries) {
    if (!entries.load || !entries.startRenderer) {
        engine::log::error("HEADLESS", "launch needs both native entries");
        return false;
    }
    entries.load(this);
    entries.startRenderer(static_cast<int>(frameSize_.width), static_cast<int>(frameSize_.height));
    return true;
}

void HeadlessHost::runScene(engine::Scene* scene) {
    engine::Director::instance().runWithScene(scene);
}

void HeadlessHost::step(int frames) {
    engine::Director& director = engine::Director::instance();
    for (int i = 0; i < frames; ++i) {
        // The observer comes before mainLoop() because the queued touches are still pending here,
        // and before the timer starts so that its own drawing is not counted in the frame's time.
        if (observer_) {
            observer_->beforeFrame(director.pendingTouchEvents(), director.getTotalTime(),
                                   shownFrame_);
        }
        const auto start = std::chrono::steady_clock::now();
        director.mainLoop(kFrameSeconds);
        // The idle time a 60 Hz host has after presenting, counted in
        // pieces, not time, so what gets prepared when is the same on
        // every run; the frame's time includes it.
        idle(idlePieces_);
        ++frames_;
        if (frameTimes_) {
            frameTimes_->push_back(
                std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
                    .count());
        }
        if (observer_) observer_->afterFrame(root(), director.getTotalTime());
    }
}

void HeadlessHost::idle(int pieces) {
    int begun = 0;
    // The test counts its own calls: with 4 pieces it agrees at 0, 1, 2 and 3 and refuses the
    // fifth time. Zero or less refuses at once.
    engine::Director::instance().idle([&] { return begun++ < pieces; });
}

void HeadlessHost::advance(double seconds) {
    // 0.5 s gives 30 frames and 0.02 s (1.2 frames) gives one; less than half a frame runs none.
    step(static_cast<int>(std::lround(seconds / kFrameSeconds)));
}

void HeadlessHost::queue(engine::TouchPhase phase, int id, engine::Vec2 point) {
    engine::Director::instance().queueTouchEvent({phase, id, point.x, point.y});
}

void HeadlessHost::touchBegan(int id, engine::Vec2 point) {
    queue(engine::TouchPhase::Began, id, point);
    step();
}

void HeadlessHost::touchMoved(int id, engine::Vec2 point) {
    queue(engine::TouchPhase::Moved, id, point);
    step();
}

void HeadlessHost::touchEnded(int id, engine::Vec2 point) {
    queue(engine::TouchPhase::Ended, id, point);
    step();
}

void HeadlessHost::touchCancelled(int id, engine::Vec2 point) {
    queue(engine::TouchPhase::Cancelled, id, point);
    step();
}

void HeadlessHost::tap(engine::Vec2 point) {
    touchBegan(0, point);
    touchEnded(0, point);
}

void HeadlessHost::drag(const std::vector<engine::Vec2>& points, float speed) {
    if (points.empty()) return;
    touchBegan(0, points.front());
    // At 600 units a second this is 10 units a frame, so a leg of 95 units takes 10 moves. A speed
    // of zero or less makes the step so large that an ordinary leg is a single move.
    const float perFrame = speed > 0 ? speed * kFrameSeconds : 1e9f;
    engine::Vec2 at = points.front();
    for (std::size_t i = 1; i < points.size(); ++i) {
        const engine::Vec2 to = points[i];
        // Whatever the points, a leg takes at least one move and at most an
        // hour of frames (its count must be an int).
        const double frames = std::ceil(static_cast<double>(at.distance(to)) / perFrame);
        // A repeated point gives a leg of length 0, which still sends its one move.
        const int moves = frames >= 1 ? static_cast<int>(std::min(frames, 216000.0)) : 1;
        const engine::Vec2 from = at;
        for (int k = 1; k <= moves; ++k) {
            // Each position is worked out from the leg's start, not from the previous move, so
            // errors do not add up and the last move (k equal to moves) lands on the leg's end.
            touchMoved(0, from + (to - from) * (static_cast<float>(k) / moves));
        }
        at = to;
    }
    touchEnded(0, points.back());
}

bool HeadlessHost::tapNode(const engine::Node* node) {
    if (!node) return false;
    tap(hosts::screenCentre(node));
    return true;
}

engine::Node* HeadlessHost::root() const { return hosts::stageRoot(); }

const engine::Image& HeadlessHost::framebuffer() {
    engine::Director& director = engine::Director::instance();
    // Draws anew on each call. The result refers to the director's own image, so a caller
    // comparing two frames has to copy the first.
    director.drawScene();
    return director.framebuffer().image();
}

const engine::Image& HeadlessHost::shownImage() {
    const engine::Director& director = engine::Director::instance();
    return director.drawsEveryFrame() ? director.framebuffer().image() : framebuffer();
}

bool HeadlessHost::saveFramebuffer(const std::string& path) {
    std::vector<std::uint8_t> png;
    // Encoding comes before the file is opened, so a failure here leaves an existing file at the
    // path untouched.
    if (!encodePng(framebuffer(), png)) {
        engine::log::error("HEADLESS", "cannot encode the framebuffer for " + path);
        return false;
    }
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(png.data()), static_cast<std::streamsize>(png.size()));
    // A file that could not be opened also ends up here, since writing to a failed stream does
    // nothing and keeps its error state.
    if (!out) {
        engine::log::error("HEADLESS", "cannot write " + path);
        return false;
    }
    return true;
}

}  // namespace hosts::headless
