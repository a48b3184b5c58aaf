#pragma once
// Which pictures each screen leads to that cost the most to decode, so the
// hosts' idle time between frames decodes them before the tap that builds
// the next screen (Director::idle). Only a guess: a picture nobody loads is
// dropped when the stage changes, and one whose file changed is decoded
// again when it is loaded.
#include <string>
#include <vector>

#include "engine/scene/Scene.h"

// The pictures to prepare while `onStage` is shown, most needed first.
const std::vector<std::string>& picturesAhead(engine::Scene* onStage);
