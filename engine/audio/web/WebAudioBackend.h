#pragma once
// Sound on a web page: Web Audio through the page glue (bimo_audio_* in
// hosts/web/web_library.js, linked with the page). Files come from the page's resource package and
// are decoded by the browser (decodeAudioData), so MP3 and WAV both play.
//
// The browser honours the LAME tag of a generated MP3, so a looping track
// joins itself without the encoder's silence; the mix ends in the stage of
// MixLevels.h, a wave shaper after the music and effects gains.
//
// Browsers keep audio silent until the first touch; the glue creates its
// audio context then. Music asked for before that starts on that touch;
// effects asked for before that are dropped, as nobody could hear them.
#include <string>

#include "engine/audio/AudioBackend.h"
#include "engine/audio/web/SoundDamage.h"

namespace engine {

class WebAudioBackend : public AudioBackend {
public:
    WebAudioBackend();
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
    // The file behind a resource name, or "" with the reason the facade
    // logs; a file found may come with word of its damage.
    std::string located(const std::string& path, std::string& reason);

    SoundDamage damage_;
};

}  // namespace engine
