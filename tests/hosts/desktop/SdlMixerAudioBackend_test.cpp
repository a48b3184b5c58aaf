// The SDL2_mixer sound backend on SDL's dummy device, which plays in real
// time without a sound card: the music channel's loop, pause, resume, stop
// and volume, effects on channels, preloading, reading through FileUtils,
// and the host's silent fallback when there is no device.
#include "engine/audio/sdl/SdlMixerAudioBackend.h"

#include <SDL2/SDL.h>
#include <SDL2/SDL_mixer.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "engine/audio/AudioEngine.h"
#include "engine/audio/simulated/SimulatedAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "hosts/desktop/DesktopAudio.h"
#include "tests/hosts/desktop/PcmWav.h"

namespace {

namespace fs = std::filesystem;
using engine::SdlMixerAudioBackend;

// Mono 16-bit PCM of silence, `seconds` long: the mixer does not care what
// it plays, only how long.
std::vector<std::uint8_t> wav(double seconds) {
    // The sample vector is zero-filled, which is the silence, and its length is cut to a whole
    // number: 0.05 s gives 1102 samples or 2204 data bytes, 1 s gives 22050 samples or 44100
    // bytes.
    constexpr std::uint32_t kRate = 22050;
    return pcm_wav::wavFile(kRate, 1,
                            std::vector<std::int16_t>(static_cast<std::size_t>(seconds * kRate)));
}

// Polls `condition` for up to five seconds of real playback.
bool eventually(const std::function<bool()>& condition) {
    // The steady clock keeps the limit right even if the system time is changed during the wait.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    // One last look after the deadline, so a condition that came true during the final sleep still
    // counts.
    return condition();
}

// Gives each test an open backend and a resource folder of its own holding a short and a long
// sound. FileUtils is one instance for the whole process, so SetUp points it at this folder before
// the backend reads anything, and a test that changes the root or the search paths relies on the
// next SetUp to set them again.
class MixerBackend : public ::testing::Test {
protected:
    void SetUp() override {
        // Has to come before open(), since SDL reads the variable when it starts its audio.
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        // The process id keeps test processes that run side by side out of each other's folders.
        root_ = fs::temp_directory_path() / ("bimo_mixer_" + std::to_string(::getpid()));
        fs::create_directories(root_ / "Music");
        write("Music/blip.wav", wav(0.05));
        write("Music/long.wav", wav(3));
        engine::FileUtils::instance().setResourceRoot(root_.string());
        engine::FileUtils::instance().setSearchPaths({});
        std::string error;
        backend_ = SdlMixerAudioBackend::open(error);
        // A fatal failure here skips the test body, so the tests use backend_ without checking it;
        // TearDown still runs, and resetting a null pointer does nothing.
        ASSERT_NE(backend_, nullptr) << error;
    }
    void TearDown() override {
        // The backend goes first, while the files it was given still exist.
        backend_.reset();
        engine::FileUtils::instance().setSearchPaths({});
        fs::remove_all(root_);
    }
    // Creates missing folders on the way, so a test may name a file in a new one, such as
    // ipadHD/Music.
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        fs::create_directories((root_ / name).parent_path());
        std::ofstream out(root_ / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

    fs::path root_;
    std::unique_ptr<SdlMixerAudioBackend> backend_;
    // Filled in by the backend's calls. A test that expects a second failure clears it first, or
    // the text of the earlier one could pass for the new.
    std::string reason_;
};

TEST_F(MixerBackend, MusicPausesResumesAndStops) {
    ASSERT_TRUE(backend_->playMusic("Music/long.wav", true, reason_)) << reason_;
    EXPECT_TRUE(backend_->isMusicPlaying());
    backend_->pauseMusic();
    EXPECT_FALSE(backend_->isMusicPlaying());
    backend_->resumeMusic();
    EXPECT_TRUE(backend_->isMusicPlaying());
    backend_->stopMusic();
    EXPECT_FALSE(backend_->isMusicPlaying());
    // Resuming a stopped track does not start it again.
    backend_->resumeMusic();
    EXPECT_FALSE(backend_->isMusicPlaying());
    // A track started while another was paused plays.
    ASSERT_TRUE(backend_->playMusic("Music/long.wav", false, reason_));
    backend_->pauseMusic();
    ASSERT_TRUE(backend_->playMusic("Music/long.wav", false, reason_));
    EXPECT_TRUE(backend_->isMusicPlaying());
}

TEST_F(MixerBackend, OnlyALoopingTrackPlaysOnPastItsEnd) {
    ASSERT_TRUE(backend_->playMusic("Music/blip.wav", false, reason_)) << reason_;
    // The blip lasts 0.05 s, so the five seconds of polling are reached only if the track fails to
    // end.
    EXPECT_TRUE(eventually([&] { return !backend_->isMusicPlaying(); }));
    ASSERT_TRUE(backend_->playMusic("Music/blip.wav", true, reason_));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));  // six times its length
    EXPECT_TRUE(backend_->isMusicPlaying());
}

TEST_F(MixerBackend, VolumesReachTheMixer) {
    backend_->setMusicVolume(0.5f);
    // A volume of -1 asks SDL_mixer for the current value without changing it.
    EXPECT_EQ(Mix_VolumeMusic(-1), MIX_MAX_VOLUME / 2);
    backend_->setEffectsVolume(0.25f);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME / 4);
    // Levels above 1 are held at full volume; 0.25 came out as a quarter of the maximum, but 3
    // must not come out as three times it.
    backend_->setEffectsVolume(3);
    EXPECT_EQ(Mix_Volume(0, -1), MIX_MAX_VOLUME);
}

TEST_F(MixerBackend, EffectsPauseResumeAndStopTogether) {
    // The same file played twice gives two effects with separate ids; 0 is kept for failure.
    const unsigned first = backend_->playEffect("Music/long.wav", reason_);
    const unsigned second = backend_->playEffect("Music/long.wav", reason_);
    ASSERT_NE(first, 0u) << reason_;
    ASSERT_NE(second, 0u);
    EXPECT_NE(first, second);
    EXPECT_TRUE(backend_->isEffectPlaying(first));
    EXPECT_TRUE(backend_->isEffectPlaying(second));
    backend_->pauseAllEffects();
    // A paused effect reports that it is not playing, yet keeps its id and goes on when resumed.
    EXPECT_FALSE(backend_->isEffectPlaying(first));
    EXPECT_FALSE(backend_->isEffectPlaying(second));
    backend_->resumeAllEffects();
    EXPECT_TRUE(backend_->isEffectPlaying(first));
    backend_->stopEffect(first);
    EXPECT_FALSE(backend_->isEffectPlaying(first));
    EXPECT_TRUE(backend_->isEffectPlaying(second));
    backend_->stopAllEffects();
    EXPECT_FALSE(backend_->isEffectPlaying(second));
    // Music is not an effect.
    ASSERT_TRUE(backend_->playMusic("Music/long.wav", true, reason_));
    backend_->stopAllEffects();
    backend_->pauseAllEffects();
    EXPECT_TRUE(backend_->isMusicPlaying());
}

TEST_F(MixerBackend, WithEveryChannelBusyTheOldestEffectGivesWay) {
    // With -1 this returns the number of channels and leaves it as it is.
    const int channels = Mix_AllocateChannels(-1);
    ASSERT_GT(channels, 1);
    std::vector<unsigned> ids;
    // Runs to `channels` inclusive, one effect more than there is room for: with 8 channels, 9
    // effects start and the ninth takes the place of ids[0]. Each lasts three seconds, so none
    // should end by itself meanwhile.
    for (int i = 0; i <= channels; ++i) {
        ids.push_back(backend_->playEffect("Music/long.wav", reason_));
        ASSERT_NE(ids.back(), 0u) << "effect " << i << ": " << reason_;
    }
    EXPECT_FALSE(backend_->isEffectPlaying(ids[0]));
    for (std::size_t i = 1; i < ids.size(); ++i) EXPECT_TRUE(backend_->isEffectPlaying(ids[i]));
    // Stopping the one that was cut off touches nobody else's channel.
    backend_->stopEffect(ids[0]);
    // All the others still play, so the newest effect must be on the channel ids[0] lost. It would
    // fall silent if an old id still led to that channel.
    EXPECT_TRUE(backend_->isEffectPlaying(ids.back()));
}

TEST_F(MixerBackend, AFinishedEffectIsNoLongerPlaying) {
    const unsigned id = backend_->playEffect("Music/blip.wav", reason_);
    ASSERT_NE(id, 0u) << reason_;
    EXPECT_TRUE(eventually([&] { return !backend_->isEffectPlaying(id); }));
}

TEST_F(MixerBackend, PreloadedSoundsNeedTheirFilesNoMore) {
    ASSERT_TRUE(backend_->preloadEffect("Music/blip.wav", reason_)) << reason_;
    ASSERT_TRUE(backend_->preloadMusic("Music/long.wav", reason_)) << reason_;
    // With both files gone, the plays below can succeed only from what preloading kept in memory.
    fs::remove(root_ / "Music/blip.wav");
    fs::remove(root_ / "Music/long.wav");
    EXPECT_NE(backend_->playEffect("Music/blip.wav", reason_), 0u) << reason_;
    EXPECT_TRUE(backend_->playMusic("Music/long.wav", false, reason_)) << reason_;
}

TEST_F(MixerBackend, FilesAreFoundThroughTheSearchPaths) {
    // Present only in the search path folder, as iPad pictures are.
    write("ipadHD/Music/only-here.wav", wav(1));
    engine::FileUtils::instance().setSearchPaths({"ipadHD"});
    EXPECT_NE(backend_->playEffect("Music/only-here.wav", reason_), 0u) << reason_;
}

TEST_F(MixerBackend, MissingAndBrokenFilesSayWhy) {
    EXPECT_EQ(backend_->playEffect("Music/none.wav", reason_), 0u);
    EXPECT_NE(reason_.find("not found"), std::string::npos) << reason_;
    reason_.clear();
    EXPECT_FALSE(backend_->playMusic("Music/none.mp3", true, reason_));
    EXPECT_NE(reason_.find("not found"), std::string::npos) << reason_;
    EXPECT_FALSE(backend_->isMusicPlaying());
    // Seven bytes: the RIFF tag and an unfinished size field. The file is found, so the failure
    // has to come from reading it, and any non-empty reason will do.
    write("Music/broken.wav", {'R', 'I', 'F', 'F', 1, 2, 3});
    reason_.clear();
    EXPECT_EQ(backend_->playEffect("Music/broken.wav", reason_), 0u);
    EXPECT_FALSE(reason_.empty());
}

TEST_F(MixerBackend, AFileCutShortPlaysAndSaysWhatIsMissing) {
    std::vector<std::uint8_t> cut = wav(1);
    // Half of 44144 bytes leaves 22072: the 44-byte header, which still announces 44100 bytes of
    // data, and 22028 bytes of sound.
    cut.resize(cut.size() / 2);
    write("Music/cut.wav", cut);
    EXPECT_NE(backend_->playEffect("Music/cut.wav", reason_), 0u) << reason_;
    // The call succeeds and still fills in the reason; rfind from position 0 tests that the text
    // begins this way.
    EXPECT_EQ(reason_.rfind("cut short: its WAV data chunk promises 44100 bytes", 0), 0u)
        << reason_;
}

TEST_F(MixerBackend, PlaysTheGamesMp3Files) {
    const std::string resources = BIMO_RESOURCE_DIR;
    // The MP3 files come from a separate build step, so without them the test is skipped, not
    // failed.
    if (!fs::exists(fs::path(resources) / "Music/begin.mp3")) {
        GTEST_SKIP() << "no generated resource tree at " << resources << " (make resources)";
    }
    engine::FileUtils::instance().setResourceRoot(resources);
    EXPECT_TRUE(backend_->playMusic("Music/begin.mp3", true, reason_)) << reason_;
    EXPECT_TRUE(backend_->isMusicPlaying());
    EXPECT_NE(backend_->playEffect("Music/fall.mp3", reason_), 0u) << reason_;
}

TEST(DesktopAudio, WithoutADeviceTheGameRunsSilent) {
    setenv("SDL_AUDIODRIVER", "no-such-driver", 1);
    std::vector<std::string> lines;
    // The sink writes to the local `lines`, so the previous one is put back before the assertions,
    // where a fatal one could leave the function early.
    engine::log::Sink previous = engine::log::setSink(
        [&](engine::log::Level level, std::string_view subsystem, std::string_view message) {
            if (level >= engine::log::Level::Warning) {
                lines.push_back(std::string(subsystem) + ": " + std::string(message));
            }
        });
    EXPECT_FALSE(hosts::desktop::installAudio());
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    EXPECT_NE(dynamic_cast<engine::SimulatedAudioBackend*>(&audio.backend()), nullptr);
    audio.playBackgroundMusic("Music/none.mp3", true);  // reported, not fatal
    engine::log::setSink(previous);
    ASSERT_GE(lines.size(), 1u);
    EXPECT_EQ(lines[0].rfind("DESKTOP: no sound: ", 0), 0u) << lines[0];
    // Other subsystems may warn as well, for instance about the missing track, but the host
    // reports the lost device once.
    EXPECT_EQ(std::count_if(lines.begin(), lines.end(),
                            [](const std::string& line) { return line.find("DESKTOP") == 0; }),
              1);
    // The same process can install again once a driver works, and the mixer then replaces the
    // silent backend.
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    EXPECT_TRUE(hosts::desktop::installAudio());
    EXPECT_NE(dynamic_cast<SdlMixerAudioBackend*>(&audio.backend()), nullptr);
    hosts::desktop::uninstallAudio();
}

TEST_F(MixerBackend, TheMixerGoesOnWithTheMusicTheSilentBackendWasPlaying) {
    engine::AudioEngine& audio = engine::AudioEngine::instance();
    const struct {
        const char* what;
        bool loop, pause;
    } cases[] = {{"looping", true, false}, {"paused", true, true}, {"played once", false, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Every round starts from a reset backend, so the track begins before the mixer is
        // installed and has to be carried over by installAudio().
        audio.setBackend(nullptr);
        audio.playBackgroundMusic("Music/long.wav", c.loop);
        if (c.pause) audio.pauseBackgroundMusic();
        ASSERT_TRUE(hosts::desktop::installAudio());
        ASSERT_NE(dynamic_cast<SdlMixerAudioBackend*>(&audio.backend()), nullptr);
        // SDL_mixer counts paused music as playing, so this holds for all three cases and the
        // pause is checked on its own below.
        EXPECT_TRUE(Mix_PlayingMusic() != 0);
        EXPECT_EQ(Mix_PausedMusic() != 0, c.pause);
        hosts::desktop::uninstallAudio();
    }
    // Music that was stopped stays stopped.
    audio.playBackgroundMusic("Music/long.wav", true);
    audio.stopBackgroundMusic();
    ASSERT_TRUE(hosts::desktop::installAudio());
    EXPECT_FALSE(audio.isBackgroundMusicPlaying());
    hosts::desktop::uninstallAudio();
}

}  // namespace
