/*
 * Brings the game up on a headless host. The resource folder is checked first, then the
 * process-wide game state, file lookup and sound backend are put back to a known start, and only
 * then do the app's native entries run. The backend is reached through the shared audio engine, so
 * simulatedAudio() finds what the launch installed.
 */
#include "hosts/headless/GameLaunch.h"

#include <filesystem>
#include <memory>

#include "app/NativeEntries.h"
#include "app/state/GameState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace hosts::headless {

engine::Size surfaceFor(engine::DeviceProfile profile) {
    switch (profile) {
        case engine::DeviceProfile::iPad:
            return {2048, 1536};
        case engine::DeviceProfile::iPhone:
            return {1136, 640};
        case engine::DeviceProfile::Android:
        case engine::DeviceProfile::Other:
            break;
    }
    return {1280, 720};
}

bool launchGame(HeadlessHost& host, const std::string& resourceRoot) {
    std::error_code error;
    if (!std::filesystem::is_directory(resourceRoot, error)) {
        engine::log::error("HEADLESS", "resource root '" + resourceRoot + "' is not a folder");
        return false;
    }
    // Nothing shared is touched until the folder check has passed, so a refused launch leaves the
    // earlier state as it was.
    resetGameState();
    engine::FileUtils& files = engine::FileUtils::instance();
    files.setResourceRoot(resourceRoot);
    files.setSearchPaths({});
    engine::AudioEngine::instance().setBackend(std::make_unique<engine::SimulatedAudioBackend>());
    return host.launch({&bimoLibraryLoaded, &bimoRendererStarted});
}

engine::SimulatedAudioBackend& simulatedAudio() {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    auto* simulated = dynamic_cast<engine::SimulatedAudioBackend*>(&audio.backend());
    // A backend of another kind is replaced, so the caller gets a new simulated one instead of a
    // null pointer.
    if (!simulated) {
        audio.setBackend(std::make_unique<engine::SimulatedAudioBackend>());
        simulated = static_cast<engine::SimulatedAudioBackend*>(&audio.backend());
    }
    return *simulated;
}

}  // namespace hosts::headless
