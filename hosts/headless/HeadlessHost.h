#pragma once
// The engine without a window: tests and the scripting CLI drive it frame by
// frame at 1/60 s, inject touches in design units, look into the scene tree
// and read the framebuffer.
//
// Drawing is on demand unless setDrawEveryFrame(true): the scene graph's
// drawing has no effect on its state, so a frame read later looks the same.
//
// One host at a time. Creating it installs it as the director's platform and
// starts from an empty stage, empty texture and frame caches and no search
// paths (the resource root is left as set); destroying it tears the stage
// and caches down again, so each test starts clean.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/platform/Platform.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"
#include "engine/scene/Scene.h"
#include "hosts/shared/FrameObserver.h"
#include "hosts/shared/SceneQuery.h"

namespace hosts::headless {

// The game's native entries, as the host activity of a phone calls them:
// the library load entry (given the host's opaque handle; returns the host
// interface version) and the renderer start entry with the surface size in
// pixels. The app provides them; the host only calls them.
struct AppEntries {
    int (*load)(void* hostHandle) = nullptr;
    void (*startRenderer)(int widthPixels, int heightPixels) = nullptr;
};

class HeadlessHost : public engine::Platform {
public:
    static constexpr float kFrameSeconds = 1.0f / 60;
    // Pieces of idle work (Director::idle) after each frame, unless
    // setIdlePieces says otherwise.
    static constexpr int kIdlePiecesPerFrame = 4;

    // `frameSize`: the simulated surface in pixels; the design resolution
    // starts equal to it (an app launch sets its own).
    explicit HeadlessHost(engine::DeviceProfile profile = engine::DeviceProfile::Android,
                          engine::Size frameSize = {1136, 640});
    ~HeadlessHost() override;
    HeadlessHost(const HeadlessHost&) = delete;
    HeadlessHost& operator=(const HeadlessHost&) = delete;

    // Platform
    engine::DeviceProfile deviceProfile() const override { return profile_; }
    engine::Size frameSize() const override { return frameSize_; }
    double now() const override;
    void present(const engine::Canvas& frame) override;

    // Starts the game through its native entries (load with this host as the
    // handle, then renderer start with the frame size). False when an entry
    // is missing.
    bool launch(const AppEntries& entries);
    // Runs `scene` (engine tests without an app).
    void runScene(engine::Scene* scene);

    // Runs `frames` frames of 1/60 s.
    void step(int frames = 1);
    // Runs the frames that make up `seconds` (rounded to the nearest frame).
    void advance(double seconds);
    std::uint64_t frameCount() const { return frames_; }
    // Pieces of idle work after each frame from now on (0: none, the frame
    // alone, for a benchmark of the frames' own work).
    void setIdlePieces(int piecesPerFrame) { idlePieces_ = piecesPerFrame; }
    // Runs `pieces` pieces of idle work now, as a step does after its frame
    // (a benchmark that times the frames alone runs them in between).
    void idle(int pieces);

    // Touches in design units. Each queues its event and runs one frame, in
    // which the event is dispatched.
    void touchBegan(int id, engine::Vec2 point);
    void touchMoved(int id, engine::Vec2 point);
    void touchEnded(int id, engine::Vec2 point);
    void touchCancelled(int id, engine::Vec2 point);
    // Down and up at `point` (two frames), finger 0.
    void tap(engine::Vec2 point);
    // Touches down at the first point, moves along the polyline at `speed`
    // design units per second (one move per frame), lifts at the last.
    void drag(const std::vector<engine::Vec2>& points, float speed = 600);
    // Taps the on-screen centre of `node`; false (nothing sent) when null.
    bool tapNode(const engine::Node* node);

    // What is on stage: the running scene, or the scene a transition reveals.
    engine::Node* root() const;
    engine::Node* findByTag(int tag) const { return hosts::findByTag(root(), tag); }
    engine::Node* findByClass(const std::string& name) const {
        return hosts::findByClass(root(), name);
    }
    engine::Node* findByPicture(const std::string& picture) const {
        return hosts::findByPicture(root(), picture);
    }
    std::string dumpJson() const { return hosts::dumpJson(root()); }

    // Off by default: frames are drawn when the framebuffer is read, which
    // keeps long runs cheap. On, every step draws and presents (a host
    // that records every frame, or a test of the drawing itself).
    void setDrawEveryFrame(bool draws);

    // Watches every frame from now on (null: none). Its view of the
    // previous frame is drawn on demand, which changes nothing on stage.
    void setFrameObserver(hosts::FrameObserver* observer) { observer_ = observer; }

    // Draws the current stage and returns it (design size, premultiplied,
    // top row first).
    const engine::Image& framebuffer();
    // Writes the framebuffer as a PNG file; false (one error line) on failure.
    bool saveFramebuffer(const std::string& path);
    // Frames presented so far (the director presents after each drawn frame).
    std::uint64_t presentedFrames() const { return presented_; }
    // While set, every frame run appends its wall-clock time in ms, with the
    // idle work after it, to `sink` (a benchmark that judges each frame of
    // a long run); null stops.
    void recordFrameTimes(std::vector<double>* sink) { frameTimes_ = sink; }

private:
    void queue(engine::TouchPhase phase, int id, engine::Vec2 point);
    // The frame the stage shows: the last one drawn when every frame is,
    // else drawn now.
    const engine::Image& shownImage();

    engine::DeviceProfile profile_;
    engine::Size frameSize_;
    std::uint64_t frames_ = 0;
    std::uint64_t presented_ = 0;
    int idlePieces_ = kIdlePiecesPerFrame;
    std::vector<double>* frameTimes_ = nullptr;
    hosts::FrameObserver* observer_ = nullptr;
    hosts::FrameObserver::ShownFrame shownFrame_ = [this] { return &shownImage(); };
};

}  // namespace hosts::headless
