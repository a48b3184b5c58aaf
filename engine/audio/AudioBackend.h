#pragma once
// What plays sound on a host. The AudioEngine facade forwards to one of
// these: the simulated backend on the headless host, SDL2_mixer on the
// desktop, Web Audio on the web page. Paths are resource names; failures
// return false with a bare reason ("not found"), which the facade logs. A
// file that plays but holds less than its headers promise (a copy cut short,
// SoundDuration.h) succeeds with `reason` saying what is missing, and plays
// as far as it goes: a child hears something. Whole files leave `reason` be.
#include <string>

namespace engine {

class AudioBackend {
public:
    virtual ~AudioBackend() = default;

    // One music channel: a new track replaces the one playing.
    virtual bool preloadMusic(const std::string& path, std::string& reason) = 0;
    virtual bool playMusic(const std::string& path, bool loop, std::string& reason) = 0;
    virtual void stopMusic() = 0;
    // Pause holds the track where it is; resume continues a paused track
    // and does nothing otherwise.
    virtual void pauseMusic() = 0;
    virtual void resumeMusic() = 0;
    // True while a track sounds: not when paused, stopped or run out.
    virtual bool isMusicPlaying() const = 0;
    virtual void setMusicVolume(float volume) = 0;  // 0..1

    // Any number of effects, each playing once. Ids start at 1; 0 is failure.
    virtual bool preloadEffect(const std::string& path, std::string& reason) = 0;
    virtual unsigned playEffect(const std::string& path, std::string& reason) = 0;
    virtual void stopEffect(unsigned id) = 0;
    virtual bool isEffectPlaying(unsigned id) const = 0;
    virtual void stopAllEffects() = 0;
    virtual void pauseAllEffects() = 0;
    virtual void resumeAllEffects() = 0;
    virtual void setEffectsVolume(float volume) = 0;  // 0..1

    // Seconds of the frame clock since the last call. Backends that play
    // on a real device may ignore it; the simulated one runs on it.
    virtual void advance(double seconds) { (void)seconds; }
};

}  // namespace engine
