#include "hosts/desktop/DesktopAudio.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/core/Log.h"

namespace engine::desktop {

bool installAudio() {
    std::string error;
    std::unique_ptr<SdlMixerAudioBackend> mixer = SdlMixerAudioBackend::open(error);
    if (!mixer) {
        log::warning("DESKTOP", "no sound: " + error + "; the game runs silent");
        AudioEngine::instance().setBackend(nullptr);
        return false;
    }
    AudioEngine::instance().setBackend(std::move(mixer));
    return true;
}

void uninstallAudio() { AudioEngine::instance().setBackend(nullptr); }

}  // namespace engine::desktop
