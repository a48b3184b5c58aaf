/*
 * Plays music and effects through SDL2_mixer. open() readies the device and hooks in the last mix
 * stage, and the destructor takes it all down. Files are loaded on first use, by a preload or a
 * play call, and kept by path for the backend's lifetime. Effects are tracked in two matching
 * tables, id to channel and channel to id, so callers can hold ids while the mixer reuses its
 * channels. Once open() has sized the second table, playEffect() alone changes them.
 */
#if __has_include(<SDL2/SDL_mixer.h>)
#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "engine/audio/MixLevels.h"
#include "engine/audio/SoundDuration.h"
#include "engine/io/FileUtils.h"

namespace engine {
namespace {

// Effects that may sound at once; music does not take one of these channels.
constexpr int kChannels = 16;

int mixerVolume(float volume) {
    // Clamped first, then rounded to the mixer's scale of 0 to 128: 0.3 gives 38.4 and so 38,
    // while 1.7 gives 128.
    return static_cast<int>(std::lround(std::clamp(volume, 0.0f, 1.0f) * MIX_MAX_VOLUME));
}

// The mixer sums in floating point and leaves sums past full scale alone
// until the device's format would clamp them; the last stage comes first.
void finishMixStream(void*, Uint8* stream, int bytes) {
    finishMix(reinterpret_cast<float*>(stream), static_cast<std::size_t>(bytes) / sizeof(float));
}

// The mixer plays a file cut short as far as it goes; `reason` then says
// so, in the words the simulated backend uses.
bool readResource(const std::string& path, std::vector<std::uint8_t>& bytes, std::string& reason) {
    if (!FileUtils::instance().readBytes(path, bytes, reason)) {
        reason = FileUtils::faultOf(reason);
        return false;
    }
    double seconds = 0;
    std::string unreadable, cutShort;
    // A file whose headers the reader cannot make out is not refused here; the mixer's own load
    // decides whether it plays.
    soundDuration(bytes, seconds, unreadable, &cutShort);
    if (!cutShort.empty()) reason = cutShort;
    return true;
}

}  // namespace

std::unique_ptr<SdlMixerAudioBackend> SdlMixerAudioBackend::open(std::string& error) {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        error = SDL_GetError();
        return nullptr;
    }
    Mix_Init(MIX_INIT_MP3);
    if (Mix_OpenAudio(44100, AUDIO_F32SYS, 2, 1024) != 0) {
        // The text is taken before the shutdown calls below, which could replace it.
        error = Mix_GetError();
        Mix_Quit();
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        return nullptr;
    }
    std::unique_ptr<SdlMixerAudioBackend> backend(new SdlMixerAudioBackend());
    // Sized by the count the mixer granted. 0 marks a channel no effect has used yet, since ids
    // start at 1.
    backend->channelOwners_.assign(static_cast<std::size_t>(Mix_AllocateChannels(kChannels)), 0);
    Mix_SetPostMix(finishMixStream, nullptr);
    return backend;
}

SdlMixerAudioBackend::~SdlMixerAudioBackend() {
    // The hook goes first, and playback is halted before the sounds are freed. The tracks' byte
    // buffers go last, with tracks_ after this body, when the mixer has let go of them.
    Mix_SetPostMix(nullptr, nullptr);
    Mix_HaltMusic();
    Mix_HaltChannel(-1);
    for (auto& [path, track] : tracks_) Mix_FreeMusic(track->music);
    for (auto& [path, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    Mix_Quit();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
}

SdlMixerAudioBackend::Track* SdlMixerAudioBackend::loadTrack(const std::string& path,
                                                             std::string& reason) {
    // A track found here leaves `reason` untouched, so word of a file cut short comes with the
    // call that loads it. A failed load is not stored, so the next call tries again.
    if (const auto it = tracks_.find(path); it != tracks_.end()) return it->second.get();
    auto track = std::make_unique<Track>();
    if (!readResource(path, track->bytes, reason)) return nullptr;
    SDL_RWops* source =
        SDL_RWFromConstMem(track->bytes.data(), static_cast<int>(track->bytes.size()));
    // The 1 has the mixer close the source itself. The Track lives on the heap, so its bytes stay
    // where the mixer reads them when the pointer moves into the map.
    track->music = source ? Mix_LoadMUS_RW(source, 1) : nullptr;
    if (!track->music) {
        reason = Mix_GetError();
        return nullptr;
    }
    return tracks_.emplace(path, std::move(track)).first->second.get();
}

Mix_Chunk* SdlMixerAudioBackend::loadChunk(const std::string& path, std::string& reason) {
    if (const auto it = chunks_.find(path); it != chunks_.end()) return it->second;
    std::vector<std::uint8_t> bytes;
    if (!readResource(path, bytes, reason)) return nullptr;
    // The chunk is decoded in full, so the bytes may go afterwards.
    SDL_RWops* source = SDL_RWFromConstMem(bytes.data(), static_cast<int>(bytes.size()));
    Mix_Chunk* chunk = source ? Mix_LoadWAV_RW(source, 1) : nullptr;
    if (!chunk) {
        reason = Mix_GetError();
        return nullptr;
    }
    chunks_[path] = chunk;
    return chunk;
}

bool SdlMixerAudioBackend::preloadMusic(const std::string& path, std::string& reason) {
    return loadTrack(path, reason) != nullptr;
}

bool SdlMixerAudioBackend::playMusic(const std::string& path, bool loop, std::string& reason) {
    // Halting before the load means a track that cannot be loaded leaves silence, not the old
    // music.
    Mix_HaltMusic();
    Track* track = loadTrack(path, reason);
    if (!track) return false;
    // The mixer counts repeats: 0 plays the track once.
    if (Mix_PlayMusic(track->music, loop ? -1 : 0) != 0) {
        reason = Mix_GetError();
        return false;
    }
    return true;
}

void SdlMixerAudioBackend::stopMusic() { Mix_HaltMusic(); }
void SdlMixerAudioBackend::pauseMusic() { Mix_PauseMusic(); }

void SdlMixerAudioBackend::resumeMusic() {
    if (Mix_PausedMusic()) Mix_ResumeMusic();
}

bool SdlMixerAudioBackend::isMusicPlaying() const {
    // The mixer still counts paused music as playing, so both questions are needed.
    return Mix_PlayingMusic() != 0 && Mix_PausedMusic() == 0;
}

void SdlMixerAudioBackend::setMusicVolume(float volume) { Mix_VolumeMusic(mixerVolume(volume)); }

bool SdlMixerAudioBackend::preloadEffect(const std::string& path, std::string& reason) {
    return loadChunk(path, reason) != nullptr;
}

unsigned SdlMixerAudioBackend::playEffect(const std::string& path, std::string& reason) {
    Mix_Chunk* chunk = loadChunk(path, reason);
    if (!chunk) return 0;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    if (channel < 0) {
        // Every channel is busy: the oldest effect gives way, since a sound
        // the child just caused matters more than the end of an old one.
        const int oldest = oldestChannel();
        if (oldest >= 0) {
            Mix_HaltChannel(oldest);
            channel = Mix_PlayChannel(oldest, chunk, 0);
        }
    }
    if (channel < 0 || static_cast<std::size_t>(channel) >= channelOwners_.size()) {
        reason = channel < 0 ? Mix_GetError() : "no free channel";
        return 0;
    }
    const unsigned id = nextEffectId_++;
    // The channel's former effect loses its entry, or a late stopEffect() with its id would halt
    // the new one. On an unused channel this erases id 0, which is not there.
    effectChannels_.erase(channelOwners_[static_cast<std::size_t>(channel)]);
    channelOwners_[static_cast<std::size_t>(channel)] = id;
    effectChannels_[id] = channel;
    return id;
}

int SdlMixerAudioBackend::oldestChannel() const {
    int oldest = -1;
    // Ids grow with each start, so the smallest owner is the oldest: with effects 1 to 16 still
    // sounding, effect 17 takes the channel of effect 1. Owners stay listed after their effect
    // ends, so this answer is meant for when no channel is free.
    for (std::size_t channel = 0; channel < channelOwners_.size(); ++channel) {
        const unsigned owner = channelOwners_[channel];
        if (owner != 0 &&
            (oldest < 0 || owner < channelOwners_[static_cast<std::size_t>(oldest)])) {
            oldest = static_cast<int>(channel);
        }
    }
    return oldest;
}

int SdlMixerAudioBackend::channelOf(unsigned id) const {
    const auto it = effectChannels_.find(id);
    return it == effectChannels_.end() ? -1 : it->second;
}

void SdlMixerAudioBackend::stopEffect(unsigned id) {
    // The check matters: the mixer takes -1 to mean all channels, so an id no longer known would
    // silence every effect.
    if (const int channel = channelOf(id); channel >= 0) Mix_HaltChannel(channel);
}

bool SdlMixerAudioBackend::isEffectPlaying(unsigned id) const {
    const int channel = channelOf(id);
    return channel >= 0 && Mix_Playing(channel) != 0 && Mix_Paused(channel) == 0;
}

void SdlMixerAudioBackend::stopAllEffects() { Mix_HaltChannel(-1); }
void SdlMixerAudioBackend::pauseAllEffects() { Mix_Pause(-1); }
void SdlMixerAudioBackend::resumeAllEffects() { Mix_Resume(-1); }
// The mixer keeps a volume per channel, so this also holds for effects started later.
void SdlMixerAudioBackend::setEffectsVolume(float volume) { Mix_Volume(-1, mixerVolume(volume)); }

}  // namespace engine
#endif
