#pragma once
// Which button a touch lands on, for the page's hold on taps whose screens'
// files are still arriving (TouchHold.h): the topmost menu item or colour
// layer under the point decides, so a button under an overlay's dimming is
// not the one tapped, while a picture drawn over a button without taking
// touches (a fish swimming by) does not hide it.
#include <string>
#include <vector>

#include "engine/core/Geometry.h"
#include "engine/scene/Node.h"

namespace hosts::web {

// The normal picture of the enabled menu item on top under `point` (design
// units), when it is one of `waiting`; otherwise "".
std::string waitingButtonAt(engine::Node* root, const std::vector<std::string>& waiting,
                            engine::Vec2 point);

}  // namespace hosts::web
