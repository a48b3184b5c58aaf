#pragma once
// Starting the game itself on the headless host, as a phone's host activity
// would: through the app's two native entries. Tests and the CLI share it.
#include <string>

#include "engine/audio/simulated/SimulatedAudioBackend.h"
#include "hosts/headless/HeadlessHost.h"

namespace hosts::headless {

// The surface in pixels a device of that profile would report.
engine::Size surfaceFor(engine::DeviceProfile profile);

// Points the engine at `resourceRoot` (search paths back at the default,
// a fresh simulated sound backend and the game state reset, so every launch
// starts from the same state), then launches the game through its native
// entries. False when
// the root is not a folder (one error line) or the host refuses.
bool launchGame(HeadlessHost& host, const std::string& resourceRoot);

// The sound backend a launch installed; what the game played, paused and
// stopped is in its log.
engine::SimulatedAudioBackend& simulatedAudio();

}  // namespace hosts::headless
