/*
 * Passes sound calls on to the current backend and turns what it reports into log lines. There is
 * a backend from construction on, since setBackend puts the simulated one in place of null. The
 * engine keeps its own clamped copies of both volumes, so that a newly installed backend starts at
 * the levels in force.
 */
#include "engine/audio/AudioEngine.h"

#include <algorithm>
#include <set>

#include "engine/audio/simulated/SimulatedAudioBackend.h"
#include "engine/core/Log.h"

namespace engine {
namespace {

// Once per file: a screen that plays a broken sound again and again (a
// firework a second) would otherwise fill the log with the same line.
void report(const std::string& path, const std::string& line) {
    // Shared by failures and damage and kept until the program ends. A path gets one line in all:
    // a file first reported as damaged is not reported again if it later fails to open.
    static std::set<std::string> reported;
    if (reported.insert(path).second) log::error("AUDIO", line);
}

void reportFailure(const std::string& path, const std::string& reason) {
    report(path, "cannot open '" + path + "': " + reason);
}

// A call that succeeded may still bring word of a damaged file.
void reportDamage(const std::string& path, const std::string& reason) {
    if (!reason.empty()) report(path, "'" + path + "' is " + reason + "; playing what is there");
}

}  // namespace

AudioEngine& AudioEngine::instance() {
    static AudioEngine engine;
    return engine;
}

AudioEngine::AudioEngine() : backend_(std::make_unique<SimulatedAudioBackend>()) {}

void AudioEngine::setBackend(std::unique_ptr<AudioBackend> backend) {
    // The assignment destroys the previous backend. Only the volumes are carried over; music,
    // running effects and preloads are not handed on.
    backend_ = backend ? std::move(backend) : std::make_unique<SimulatedAudioBackend>();
    backend_->setMusicVolume(musicVolume_);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::preloadBackgroundMusic(const std::string& path) {
    std::string reason;
    // The result has to be checked before the reason: after a failure the reason is the cause,
    // after a success it describes damage.
    if (!backend_->preloadMusic(path, reason)) return reportFailure(path, reason);
    reportDamage(path, reason);
}

void AudioEngine::playBackgroundMusic(const std::string& path, bool loop) {
    std::string reason;
    if (!backend_->playMusic(path, loop, reason)) return reportFailure(path, reason);
    reportDamage(path, reason);
}

void AudioEngine::stopBackgroundMusic() { backend_->stopMusic(); }
void AudioEngine::pauseBackgroundMusic() { backend_->pauseMusic(); }
void AudioEngine::resumeBackgroundMusic() { backend_->resumeMusic(); }
bool AudioEngine::isBackgroundMusicPlaying() const { return backend_->isMusicPlaying(); }

void AudioEngine::setBackgroundMusicVolume(float volume) {
    // The clamped value is what the getter answers and what setBackend applies later: 1.4 is kept
    // and sent as 1.
    musicVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setMusicVolume(musicVolume_);
}

void AudioEngine::preloadEffect(const std::string& path) {
    std::string reason;
    if (!backend_->preloadEffect(path, reason)) return reportFailure(path, reason);
    reportDamage(path, reason);
}

unsigned AudioEngine::playEffect(const std::string& path) {
    std::string reason;
    // A damaged file still gives a nonzero id, so the caller can stop or query it as usual.
    const unsigned id = backend_->playEffect(path, reason);
    if (id == 0) {
        reportFailure(path, reason);
    } else {
        reportDamage(path, reason);
    }
    return id;
}

// Ids are passed through untranslated, so they have meaning only to the backend that gave them,
// not across setBackend.
void AudioEngine::stopEffect(unsigned id) { backend_->stopEffect(id); }
bool AudioEngine::isEffectPlaying(unsigned id) const { return backend_->isEffectPlaying(id); }
void AudioEngine::stopAllEffects() { backend_->stopAllEffects(); }
void AudioEngine::pauseAllEffects() { backend_->pauseAllEffects(); }
void AudioEngine::resumeAllEffects() { backend_->resumeAllEffects(); }

void AudioEngine::setEffectsVolume(float volume) {
    effectsVolume_ = std::clamp(volume, 0.0f, 1.0f);
    backend_->setEffectsVolume(effectsVolume_);
}

void AudioEngine::advance(double seconds) {
    // Zero and negative steps are dropped, so the backend's clock only moves forward.
    if (seconds > 0) backend_->advance(seconds);
}

}  // namespace engine
