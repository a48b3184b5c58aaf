#pragma once
// Renders one loop described in content/music.json (tempo, bars, scale, parts
// in the step notation of Score.h, reverb). The loop is a whole number of bars
// and is rendered circularly: notes ringing past the end continue at the
// start, so the loop joins itself without a gap in the sound.
#include <nlohmann/json.hpp>

#include "audio/Sound.h"

namespace assetgen::audio {

// Stereo, peak-normalised; its last sample leads into its first as any two
// neighbours do, so the join needs no fade. Throws std::runtime_error on a
// malformed description.
Sound renderLoop(const nlohmann::json& track);

}  // namespace assetgen::audio
