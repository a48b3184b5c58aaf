#pragma once
// Sound without a device, for the headless host and tests. Each file's true
// length comes from its headers (SoundDuration.h), and playback runs on the
// frame clock handed to advance(): a narration stops when it would have
// ended, a paused track holds its position, a looping track plays on.
// Every call is recorded with the clock time, for tests to read.
#include <map>
#include <string>
#include <vector>

#include "engine/audio/AudioBackend.h"

namespace engine {

struct AudioEvent {
    double time = 0;   // seconds of the backend's clock
    std::string call;  // the facade's name: "playBackgroundMusic", "pauseAllEffects", ...
    std::string path;  // for calls that name a file
    bool loop = false;
    float volume = 0;  // for the volume calls
    unsigned id = 0;   // effect id returned or addressed
    bool ok = true;    // false when the file could not be played
};

class SimulatedAudioBackend : public AudioBackend {
public:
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

    void advance(double seconds) override;

    double clock() const { return clock_; }
    const std::vector<AudioEvent>& log() const { return log_; }
    void clearLog() { log_.clear(); }
    // The current (or last) track, and how far into it playback is.
    const std::string& musicPath() const { return music_.path; }
    double musicPosition() const { return music_.position; }
    bool isMusicPaused() const { return music_.active && music_.paused; }
    bool isMusicLooping() const { return music_.active && music_.loop; }
    float musicVolume() const { return musicVolume_; }
    float effectsVolume() const { return effectsVolume_; }
    // Effects sounding now (not paused), by id.
    std::vector<unsigned> playingEffects() const;
    // The length the backend found for a file; false when it cannot be read.
    // A file cut short has the length of what is there, and `reason` says so.
    bool duration(const std::string& path, double& seconds, std::string& reason);

private:
    struct Voice {
        std::string path;
        double length = 0;
        double position = 0;
        bool loop = false;
        bool paused = false;
        bool active = false;
    };
    AudioEvent& record(std::string call, std::string path = {});
    static bool step(Voice& voice, double seconds);

    double clock_ = 0;
    Voice music_;
    std::map<unsigned, Voice> effects_;
    unsigned nextEffectId_ = 1;
    float musicVolume_ = 1;
    float effectsVolume_ = 1;
    struct Length {
        double seconds = 0;
        std::string cutShort;  // SoundDuration.h
    };
    std::map<std::string, Length> lengths_;
    std::vector<AudioEvent> log_;
};

}  // namespace engine
