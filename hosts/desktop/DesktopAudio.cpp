#include "hosts/desktop/DesktopAudio.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"

namespace hosts::desktop {

bool installAudio() {
    std::string error;
    std::unique_ptr<engine::SdlMixerAudioBackend> mixer = engine::SdlMixerAudioBackend::open(error);
    if (!mixer) {
        engine::log::warning("DESKTOP", "no sound: " + error + "; the game runs silent");
        engine::AudioEngine::instance().setBackend(nullptr);
        return false;
    }
    engine::AudioEngine::instance().setBackend(std::move(mixer));
    return true;
}

void uninstallAudio() { engine::AudioEngine::instance().setBackend(nullptr); }

}  // namespace hosts::desktop
