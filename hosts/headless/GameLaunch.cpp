#include "hosts/headless/GameLaunch.h"

#include <filesystem>
#include <memory>

#include "app/NativeEntries.h"
#include "app/state/GameState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"

namespace engine::headless {

Size surfaceFor(DeviceProfile profile) {
    switch (profile) {
        case DeviceProfile::iPad:
            return {2048, 1536};
        case DeviceProfile::iPhone:
            return {1136, 640};
        case DeviceProfile::Android:
        case DeviceProfile::Other:
            break;
    }
    return {1280, 720};
}

bool launchGame(HeadlessHost& host, const std::string& resourceRoot) {
    std::error_code error;
    if (!std::filesystem::is_directory(resourceRoot, error)) {
        log::error("HEADLESS", "resource root '" + resourceRoot + "' is not a folder");
        return false;
    }
    resetGameState();
    FileUtils& files = FileUtils::instance();
    files.setResourceRoot(resourceRoot);
    files.setSearchPaths({});
    AudioEngine::instance().setBackend(std::make_unique<SimulatedAudioBackend>());
    return host.launch({&bimoLibraryLoaded, &bimoRendererStarted});
}

SimulatedAudioBackend& simulatedAudio() {
    AudioEngine& audio = AudioEngine::instance();
    auto* simulated = dynamic_cast<SimulatedAudioBackend*>(&audio.backend());
    if (!simulated) {
        audio.setBackend(std::make_unique<SimulatedAudioBackend>());
        simulated = static_cast<SimulatedAudioBackend*>(&audio.backend());
    }
    return *simulated;
}

}  // namespace engine::headless
