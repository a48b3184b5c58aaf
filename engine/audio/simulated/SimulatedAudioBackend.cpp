/*
 * Keeps the state of one music voice and a map of effect voices, moved on by advance() instead of
 * a device. A play call first asks duration() for the file's length, which is cached by path, and
 * then sets up a voice that step() ends when that length is used up. The calls that play, stop,
 * pause, resume, preload or set a volume go through record(), which stamps them with the clock,
 * whether or not they change anything.
 */
#include "engine/audio/simulated/SimulatedAudioBackend.h"

#include <cmath>

#include "engine/audio/SoundDuration.h"
#include "engine/io/FileUtils.h"

namespace engine {

// The reference points into log_ and holds until the next record() or clearLog(), so callers fill
// in the other fields at once.
AudioEvent& SimulatedAudioBackend::record(std::string call, std::string path) {
    AudioEvent event;
    event.time = clock_;
    event.call = std::move(call);
    event.path = std::move(path);
    log_.push_back(std::move(event));
    return log_.back();
}

bool SimulatedAudioBackend::duration(const std::string& path, double& seconds,
                                     std::string& reason) {
    auto known = lengths_.find(path);
    if (known == lengths_.end()) {
        std::vector<std::uint8_t> bytes;
        if (!FileUtils::instance().readBytes(path, bytes, reason)) {
            // The caller's line names the file already.
            reason = FileUtils::faultOf(reason);
            return false;
        }
        Length length;
        // Failures return before the cache is filled, so a file that could not be read is tried
        // afresh next time.
        if (!soundDuration(bytes, length.seconds, reason, &length.cutShort)) return false;
        known = lengths_.emplace(path, std::move(length)).first;
    }
    seconds = known->second.seconds;
    // Set on a successful return too, and again for a cached file; the return value, not an empty
    // `reason`, tells success.
    if (!known->second.cutShort.empty()) reason = known->second.cutShort;
    return true;
}

bool SimulatedAudioBackend::preloadMusic(const std::string& path, std::string& reason) {
    double seconds = 0;
    const bool ok = duration(path, seconds, reason);
    record("preloadBackgroundMusic", path).ok = ok;
    return ok;
}

bool SimulatedAudioBackend::playMusic(const std::string& path, bool loop, std::string& reason) {
    double seconds = 0;
    const bool ok = duration(path, seconds, reason);
    AudioEvent& event = record("playBackgroundMusic", path);
    event.loop = loop;
    event.ok = ok;
    if (!ok) {
        // What played before has been stopped to make room, as on a device.
        music_.active = false;
        return false;
    }
    // A track of zero length that does not loop starts inactive, so it counts as over at once.
    music_ = Voice{path, seconds, 0, loop, false, seconds > 0 || loop};
    return true;
}

void SimulatedAudioBackend::stopMusic() {
    record("stopBackgroundMusic", music_.path);
    music_.active = false;
    // The path stays, so musicPath() still names the last track.
    music_.position = 0;
}

void SimulatedAudioBackend::pauseMusic() {
    record("pauseBackgroundMusic", music_.path);
    if (music_.active) music_.paused = true;
}

void SimulatedAudioBackend::resumeMusic() {
    record("resumeBackgroundMusic", music_.path);
    if (music_.active) music_.paused = false;
}

bool SimulatedAudioBackend::isMusicPlaying() const { return music_.active && !music_.paused; }

void SimulatedAudioBackend::setMusicVolume(float volume) {
    record("setBackgroundMusicVolume").volume = volume;
    musicVolume_ = volume;
}

bool SimulatedAudioBackend::preloadEffect(const std::string& path, std::string& reason) {
    double seconds = 0;
    const bool ok = duration(path, seconds, reason);
    record("preloadEffect", path).ok = ok;
    return ok;
}

unsigned SimulatedAudioBackend::playEffect(const std::string& path, std::string& reason) {
    double seconds = 0;
    const bool ok = duration(path, seconds, reason);
    AudioEvent& event = record("playEffect", path);
    event.ok = ok;
    if (!ok) return 0;
    const unsigned id = nextEffectId_++;
    event.id = id;
    // An effect of zero length gets an id and a log entry but no voice, so it is not playing from
    // the start.
    if (seconds > 0) effects_[id] = Voice{path, seconds, 0, false, false, true};
    return id;
}

void SimulatedAudioBackend::stopEffect(unsigned id) {
    record("stopEffect").id = id;
    effects_.erase(id);
}

bool SimulatedAudioBackend::isEffectPlaying(unsigned id) const {
    const auto it = effects_.find(id);
    return it != effects_.end() && !it->second.paused;
}

void SimulatedAudioBackend::stopAllEffects() {
    record("stopAllEffects");
    effects_.clear();
}

void SimulatedAudioBackend::pauseAllEffects() {
    record("pauseAllEffects");
    // Marks the voices present now; an effect started afterwards sounds at once.
    for (auto& [id, voice] : effects_) voice.paused = true;
}

void SimulatedAudioBackend::resumeAllEffects() {
    record("resumeAllEffects");
    for (auto& [id, voice] : effects_) voice.paused = false;
}

void SimulatedAudioBackend::setEffectsVolume(float volume) {
    record("setEffectsVolume").volume = volume;
    effectsVolume_ = volume;
}

std::vector<unsigned> SimulatedAudioBackend::playingEffects() const {
    std::vector<unsigned> ids;
    // The map is ordered by id, so the result runs from the earliest started to the latest.
    for (const auto& [id, voice] : effects_) {
        if (!voice.paused) ids.push_back(id);
    }
    return ids;
}

// Moves a sounding voice on; false once it has run out.
bool SimulatedAudioBackend::step(Voice& voice, double seconds) {
    // A paused voice reports true, which keeps advance() from erasing it.
    if (!voice.active || voice.paused) return voice.active;
    voice.position += seconds;
    if (voice.position < voice.length) return true;
    if (voice.loop && voice.length > 0) {
        // The remainder copes with a step spanning several rounds: at 1.5 s of a 2 s track, a step
        // of 5 s gives 6.5 and so 0.5. The length check above keeps zero out of the division.
        voice.position = std::fmod(voice.position, voice.length);
        return true;
    }
    // Held at the end, so musicPosition() does not run past the track's length.
    voice.position = voice.length;
    voice.active = false;
    return false;
}

void SimulatedAudioBackend::advance(double seconds) {
    clock_ += seconds;
    // The result is not needed: a finished track stays in music_, inactive, for the queries, while
    // finished effects are erased below.
    step(music_, seconds);
    for (auto it = effects_.begin(); it != effects_.end();) {
        it = step(it->second, seconds) ? std::next(it) : effects_.erase(it);
    }
}

}  // namespace engine
