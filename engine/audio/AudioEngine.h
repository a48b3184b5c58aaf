#pragma once
// The game's sound: one background-music channel and any number of effects.
// A facade over the host's AudioBackend (the simulated one until a host
// installs another). A file that cannot be played is reported once, as
// "AUDIO: cannot open 'path': reason", and nothing plays; a file cut short
// is reported once, as "AUDIO: 'path' is cut short: ...; playing what is
// there", and plays as far as it goes.
//
// The host or director calls advance() once per frame with the frame's
// seconds, including while the engine is paused (sound goes on under a
// pause overlay; the game pauses the music itself), but not while the
// frame loop is stopped in the background.
#include <memory>
#include <string>

#include "engine/audio/AudioBackend.h"

namespace engine {

class AudioEngine {
public:
    static AudioEngine& instance();

    void setBackend(std::unique_ptr<AudioBackend> backend);
    AudioBackend& backend() { return *backend_; }

    void preloadBackgroundMusic(const std::string& path);
    void playBackgroundMusic(const std::string& path, bool loop = false);
    void stopBackgroundMusic();
    void pauseBackgroundMusic();
    void resumeBackgroundMusic();
    bool isBackgroundMusicPlaying() const;
    // Clamped to 0..1.
    void setBackgroundMusicVolume(float volume);
    float getBackgroundMusicVolume() const { return musicVolume_; }

    void preloadEffect(const std::string& path);
    // The effect's id, or 0 when it cannot be played.
    unsigned playEffect(const std::string& path);
    void stopEffect(unsigned id);
    bool isEffectPlaying(unsigned id) const;
    void stopAllEffects();
    void pauseAllEffects();
    void resumeAllEffects();
    void setEffectsVolume(float volume);
    float getEffectsVolume() const { return effectsVolume_; }

    void advance(double seconds);

private:
    AudioEngine();
    std::unique_ptr<AudioBackend> backend_;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
};

}  // namespace engine
