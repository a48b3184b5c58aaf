#pragma once
// Something beside the game that watches every frame a host runs without
// taking part in it: it sees the touches the frame will dispatch and the
// stage after the frame, and must change neither.
#include <functional>
#include <vector>

#include "engine/platform/Platform.h"
#include "engine/render/Image.h"
#include "engine/scene/Node.h"

namespace hosts {

class FrameObserver {
public:
    virtual ~FrameObserver() = default;
    // The picture the stage shows now (design size, top row first), made
    // only when asked for; null when the host has none.
    using ShownFrame = std::function<const engine::Image*()>;

    // Before the frame: the touches it will dispatch (design units) and the
    // frame clock in seconds.
    virtual void beforeFrame(const std::vector<engine::TouchEvent>& touches, double time,
                             const ShownFrame& shown) = 0;
    // After the frame: what is on stage (null between scenes).
    virtual void afterFrame(engine::Node* stage, double time) = 0;
};

}  // namespace hosts
