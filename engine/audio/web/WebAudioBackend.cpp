/*
 * Forwards sound calls to the page glue, which holds the playback state and hands out the effect
 * ids. Calls that name a file pass through located() first, which turns the resource name into a
 * full path and reports a missing or shortened file. The constructor sends the glue the last mix
 * stage as a sampled curve.
 */
#include "engine/audio/web/WebAudioBackend.h"

#include <vector>

#include "engine/audio/MixLevels.h"
#include "engine/io/FileUtils.h"

// The page glue; paths are full paths in the page's file system.
extern "C" {
void bimo_audio_preload(const char* path);
void bimo_audio_play_music(const char* path, int loop);
void bimo_audio_stop_music();
void bimo_audio_pause_music();
void bimo_audio_resume_music();
int bimo_audio_is_music_playing();
void bimo_audio_set_music_volume(double volume);
unsigned bimo_audio_play_effect(const char* path);
void bimo_audio_stop_effect(unsigned id);
int bimo_audio_is_effect_playing(unsigned id);
void bimo_audio_stop_all_effects();
void bimo_audio_pause_all_effects();
void bimo_audio_resume_all_effects();
void bimo_audio_set_effects_volume(double volume);
void bimo_audio_set_mix_curve(const float* curve, int count, double range);
}

namespace engine {

WebAudioBackend::WebAudioBackend() {
    // Sums of up to kRange full scales (a pile of effects over the music)
    // pass the last stage as the other backends' do; the glue copies it.
    constexpr int kPoints = 4097;
    constexpr float kRange = 4;
    std::vector<float> curve(kPoints);
    // Index 0 stands for -4, index 4096 for +4, in steps of 1/512. The odd count puts a point
    // exactly on silence: index 2048 gives 2 * 2048 / 4096 - 1 = 0.
    for (int i = 0; i < kPoints; ++i)
        curve[static_cast<std::size_t>(i)] =
            finishMixSample(kRange * (2.0f * static_cast<float>(i) / (kPoints - 1) - 1));
    bimo_audio_set_mix_curve(curve.data(), kPoints, kRange);
}

std::string WebAudioBackend::located(const std::string& path, std::string& reason) {
    const std::string full = FileUtils::instance().fullPath(path);
    if (full.empty()) {
        reason = "not found";
    } else {
        // Asked by resource name, since the damage reader looks the file up through FileUtils
        // itself. For a file found, this overwrites `reason`, with "" when no damage is known;
        // callers tell failure by the empty path alone.
        reason = damage_.of(path);
    }
    return full;
}

bool WebAudioBackend::preloadMusic(const std::string& path, std::string& reason) {
    // The glue has one preload for both kinds of sound.
    return preloadEffect(path, reason);
}

bool WebAudioBackend::playMusic(const std::string& path, bool loop, std::string& reason) {
    const std::string full = located(path, reason);
    if (full.empty()) return false;
    bimo_audio_play_music(full.c_str(), loop ? 1 : 0);
    // True means the request was handed over; the glue's call returns nothing to tell whether the
    // browser could decode the file.
    return true;
}

void WebAudioBackend::stopMusic() { bimo_audio_stop_music(); }
void WebAudioBackend::pauseMusic() { bimo_audio_pause_music(); }
void WebAudioBackend::resumeMusic() { bimo_audio_resume_music(); }
bool WebAudioBackend::isMusicPlaying() const { return bimo_audio_is_music_playing() != 0; }
// Volumes go on as given, with no clamping on this side.
void WebAudioBackend::setMusicVolume(float volume) { bimo_audio_set_music_volume(volume); }

bool WebAudioBackend::preloadEffect(const std::string& path, std::string& reason) {
    const std::string full = located(path, reason);
    if (full.empty()) return false;
    bimo_audio_preload(full.c_str());
    return true;
}

unsigned WebAudioBackend::playEffect(const std::string& path, std::string& reason) {
    const std::string full = located(path, reason);
    // 0 is the id for no effect, as in the other backends.
    if (full.empty()) return 0;
    return bimo_audio_play_effect(full.c_str());
}

void WebAudioBackend::stopEffect(unsigned id) { bimo_audio_stop_effect(id); }
bool WebAudioBackend::isEffectPlaying(unsigned id) const {
    return bimo_audio_is_effect_playing(id) != 0;
}
void WebAudioBackend::stopAllEffects() { bimo_audio_stop_all_effects(); }
void WebAudioBackend::pauseAllEffects() { bimo_audio_pause_all_effects(); }
void WebAudioBackend::resumeAllEffects() { bimo_audio_resume_all_effects(); }
void WebAudioBackend::setEffectsVolume(float volume) { bimo_audio_set_effects_volume(volume); }

}  // namespace engine
