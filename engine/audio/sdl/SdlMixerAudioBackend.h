#pragma once
// Sound on the desktop through SDL2_mixer. Files are read through FileUtils
// (so search paths and the root apply) and handed to the mixer from memory.
// The mixer decodes MP3 with mpg123, which honours the LAME tag's delay and
// padding, so a looping track joins itself without a gap. It mixes in
// floating point and hands the sum through MixLevels.h's last stage.
//
// Built into the engine only where SDL2_mixer's headers exist; the desktop
// host, which links SDL2 and SDL2_mixer, is its only user.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

struct Mix_Chunk;
struct _Mix_Music;

namespace engine {

class SdlMixerAudioBackend : public AudioBackend {
public:
    // Opens the audio device; null with `error` when there is none (the
    // host then keeps the simulated backend, so the game still runs).
    static std::unique_ptr<SdlMixerAudioBackend> open(std::string& error);
    ~SdlMixerAudioBackend() override;

    bool preloadMusic(const std::string& path, std::string& reason) override;
    bool playMusic(const std::string& path, bool loop, std::string& reason) override;
    void stopMusic() override;
    void pauseMusic() override;
    void resumeMusic() override;
    bool isMusicPlaying() const override;
    void setMusicVolume(float volume) override;

    bool preloadEffect(const std::string& path, std::string& reason) override;
    unsigned playEffect(const std::string& path, std::string& reason) override;
    void stopEffect(unsigned id) override;
    bool isEffectPlaying(unsigned id) const override;
    void stopAllEffects() override;
    void pauseAllEffects() override;
    void resumeAllEffects() override;
    void setEffectsVolume(float volume) override;

private:
    // A decoded track; the mixer streams from `bytes`, which must outlive it.
    struct Track {
        std::vector<std::uint8_t> bytes;
        _Mix_Music* music = nullptr;
    };

    SdlMixerAudioBackend() = default;
    Track* loadTrack(const std::string& path, std::string& reason);
    Mix_Chunk* loadChunk(const std::string& path, std::string& reason);
    // The channel an effect plays on, or -1 once another effect took it.
    int channelOf(unsigned id) const;
    // The channel of the effect started longest ago, or -1 when none was.
    int oldestChannel() const;

    std::map<std::string, std::unique_ptr<Track>> tracks_;
    std::map<std::string, Mix_Chunk*> chunks_;
    std::map<unsigned, int> effectChannels_;
    std::vector<unsigned> channelOwners_;  // effect id per mixer channel
    unsigned nextEffectId_ = 1;
};

}  // namespace engine
