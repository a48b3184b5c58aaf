#pragma once
// The stage every screen test plays on: the headless host, the resources of
// its device profile from the build tree, the game state of a fresh launch
// and a simulated sound backend whose log tells what was heard. Taps go to
// buttons by the picture they show.
#include <memory>
#include <string>
#include <vector>

#include "app/state/GameState.h"
#include "engine/audio/AudioEngine.h"
#include "engine/audio/simulated/SimulatedAudioBackend.h"
#include "engine/io/FileUtils.h"
#include "hosts/headless/HeadlessHost.h"

namespace screens_test {

class ScreenStage {
public:
    explicit ScreenStage(engine::DeviceProfile profile = engine::DeviceProfile::Android,
                         engine::Size size = {1136, 640})
        : host(profile, size) {
        resetGameState();
        engine::FileUtils::instance().setResourceRoot(BIMO_RESOURCE_DIR);
        engine::FileUtils::instance().setSearchPaths(profile == engine::DeviceProfile::iPad
                                                         ? std::vector<std::string>{"ipadHD"}
                                                         : std::vector<std::string>{});
        auto backend = std::make_unique<engine::SimulatedAudioBackend>();
        audio = backend.get();
        engine::AudioEngine::instance().setBackend(std::move(backend));
    }
    ~ScreenStage() {
        resetGameState();
        engine::FileUtils::instance().setSearchPaths({});
        engine::FileUtils::instance().setFileSource({});
    }
    ScreenStage(const ScreenStage&) = delete;
    ScreenStage& operator=(const ScreenStage&) = delete;

    // Taps the centre of the node showing `picture`; false when none is shown.
    bool tap(const std::string& picture) {
        engine::Node* node = host.findByPicture(picture);
        if (!node) return false;
        host.tapNode(node);
        return true;
    }
    int effectsPlayed(const std::string& path) const {
        int count = 0;
        for (const engine::AudioEvent& e : audio->log()) {
            count += e.call == "playEffect" && e.path == path;
        }
        return count;
    }

    hosts::headless::HeadlessHost host;
    engine::SimulatedAudioBackend* audio = nullptr;
};

}  // namespace screens_test
