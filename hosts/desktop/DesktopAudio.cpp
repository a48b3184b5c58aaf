/*
 * Moves the engine's shared audio from the silent backend to SDL2_mixer while a track may be
 * going: the music state is read first, then asked for again through AudioEngine once the mixer is
 * in place.
 */
#include "hosts/desktop/DesktopAudio.h"

#include <string>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/sdl/SdlMixerAudioBackend.h"
#include "engine/audio/simulated/SimulatedAudioBackend.h"
#include "engine/core/Log.h"

namespace hosts::desktop {

bool installAudio() {
    std::string error;
    std::unique_ptr<engine::SdlMixerAudioBackend> mixer = engine::SdlMixerAudioBackend::open(error);
    if (!mixer) {
        engine::log::warning("DESKTOP", "no sound: " + error + "; the game runs silent");
        return false;
    }
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    const auto* silent = dynamic_cast<const engine::SimulatedAudioBackend*>(&audio.backend());
    const bool playing = silent && (silent->isMusicPlaying() || silent->isMusicPaused());
    // Copied out before setBackend, since `silent` points at the backend about to be replaced.
    const std::string track = playing ? silent->musicPath() : std::string();
    const bool loop = playing && silent->isMusicLooping();
    const bool paused = playing && silent->isMusicPaused();
    audio.setBackend(std::move(mixer));
    if (playing) {
        audio.playBackgroundMusic(track, loop);
        // A paused track is started first, so that a later resume has something to resume.
        if (paused) audio.pauseBackgroundMusic();
    }
    return true;
}

void uninstallAudio() { engine::AudioEngine::instance().setBackend(nullptr); }

}  // namespace hosts::desktop
