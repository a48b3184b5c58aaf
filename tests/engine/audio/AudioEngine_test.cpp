/*
 * Checks the audio engine's music, effects, error lines and call log against a simulated backend,
 * without waiting in real time. The fixture writes small synthetic sound files to a temporary
 * directory, installs the backend in the AudioEngine singleton and collects log lines; the tests
 * then move the clock in frames of 1/60 s and ask the engine or the backend what is playing.
 * Engine, resource root and log sink outlive a single test, so TearDown resets each of them.
 */
#include "engine/audio/AudioEngine.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/simulated/SimulatedAudioBackend.h"
#include "engine/core/Log.h"
#include "engine/io/FileUtils.h"
#include "engine/runtime/Director.h"
#include "tests/engine/audio/SoundFiles.h"

namespace engine {
namespace {

constexpr double kFrame = 1.0 / 60;

class AudioEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test processes that run at the same time out of each other's
        // directory.
        root_ =
            std::filesystem::temp_directory_path() / ("bimo_audio_" + std::to_string(::getpid()));
        std::filesystem::create_directories(root_ / "Music");
        // 1.5 s at 8000 one-byte samples a second is 12000 bytes of sound.
        write("Music/narration.wav", testsound::wav(8000, 1, 8, 1.5));
        write("Music/loop.mp3", testsound::mp3(100));  // 2.6122 s
        write("Music/click.wav", testsound::wav(8000, 1, 8, 0.1));
        FileUtils::instance().setResourceRoot(root_.string());
        auto backend = std::make_unique<SimulatedAudioBackend>();
        // Ownership moves to the engine on the next line; sim_ only looks at the backend and is
        // meant for use until TearDown takes it out.
        sim_ = backend.get();
        audio().setBackend(std::move(backend));
        sim_->clearLog();  // installing pushes the volumes
        // The sink keeps a pointer to this fixture, so TearDown has to remove it before the object
        // is destroyed.
        log::setSink([this](log::Level, std::string_view subsystem, std::string_view message) {
            lines_.push_back(std::string(subsystem) + ": " + std::string(message));
        });
    }
    void TearDown() override {
        log::setSink({});
        audio().setBackend(nullptr);
        FileUtils::instance().setResourceRoot({});
        std::filesystem::remove_all(root_);
    }
    void write(const std::string& name, const std::vector<std::uint8_t>& bytes) {
        // The stream is a temporary and closes at the end of the statement, so the bytes are
        // written out before a test opens the file.
        std::ofstream(root_ / name, std::ios::binary)
            .write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    }
    static AudioEngine& audio() { return AudioEngine::instance(); }
    // Steps the frame clock like the director does.
    static void run(double seconds) {
        // Rounds to the nearest frame count, since a quotient such as 1.45 / kFrame may come out a
        // hair below 87 and truncating would lose a frame.
        for (int frames = static_cast<int>(std::lround(seconds / kFrame)); frames > 0; --frames) {
            audio().advance(kFrame);
        }
    }

    std::filesystem::path root_;
    SimulatedAudioBackend* sim_ = nullptr;
    std::vector<std::string> lines_;
};

TEST_F(AudioEngineTest, ANarrationStopsWhenItsRealLengthHasPlayed) {
    audio().playBackgroundMusic("Music/narration.wav", false);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    run(1.45);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    run(0.1);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();  // a finished track does not come back
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, PauseHoldsTheTracksClock) {
    audio().playBackgroundMusic("Music/narration.wav");
    run(1.0);
    audio().pauseBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    run(30);
    // Thirty seconds of frames while paused leave the position at 1.0 s; with 0.45 s more the
    // track is still inside its 1.5 s, and with another 0.1 s it is over.
    EXPECT_NEAR(sim_->musicPosition(), 1.0, 1e-9);
    audio().resumeBackgroundMusic();
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    run(0.45);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    run(0.1);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, ALoopingTrackKeepsPlayingAndANewTrackReplacesIt) {
    audio().playBackgroundMusic("Music/loop.mp3", true);
    run(60);
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    // A minute is many times the track's 2.6 s, so a position below one track length shows that it
    // wraps round.
    EXPECT_LT(sim_->musicPosition(), 100 * 1152 / 44100.0);
    audio().playBackgroundMusic("Music/narration.wav", false);
    EXPECT_EQ(sim_->musicPath(), "Music/narration.wav");
    run(2);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().playBackgroundMusic("Music/loop.mp3", true);
    audio().stopBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    audio().resumeBackgroundMusic();
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
}

TEST_F(AudioEngineTest, AMissingFileIsOneErrorLineAndPlaysNothing) {
    audio().playBackgroundMusic("Music/loop.mp3", true);
    // The track already playing is given up too when the new one cannot be opened.
    audio().playBackgroundMusic("Music/none.mp3", true);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    // An effect that could not start is given the id 0.
    EXPECT_EQ(audio().playEffect("Music/gone.wav"), 0u);
    EXPECT_TRUE(sim_->playingEffects().empty());
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0], "AUDIO: cannot open 'Music/none.mp3': not found");
    EXPECT_EQ(lines_[1], "AUDIO: cannot open 'Music/gone.wav': not found");
    write("Music/bad.mp3", std::vector<std::uint8_t>(100, 7));
    audio().preloadEffect("Music/bad.mp3");
    ASSERT_EQ(lines_.size(), 3u);
    EXPECT_EQ(lines_[2], "AUDIO: cannot open 'Music/bad.mp3': no MP3 frames");
}

// A child hears what a half-copied file still holds; the log says once
// which file is cut and how.
TEST_F(AudioEngineTest, AFileCutShortPlaysWhatIsThereWithOneErrorLine) {
    std::vector<std::uint8_t> narration = testsound::wav(8000, 1, 8, 1.5);
    narration.resize(narration.size() - 6000);  // 0.75 s left
    write("Music/cutNarration.wav", narration);
    std::vector<std::uint8_t> effect = testsound::mp3(10);
    effect.resize(effect.size() - 100);  // 9 whole frames, 0.235 s
    write("Music/cutEffect.mp3", effect);

    // Both files are asked for twice, one by a preload and a play, the other by two effects, yet
    // each gives one line.
    audio().preloadBackgroundMusic("Music/cutNarration.wav");
    audio().playBackgroundMusic("Music/cutNarration.wav", false);
    const unsigned id = audio().playEffect("Music/cutEffect.mp3");
    audio().playEffect("Music/cutEffect.mp3");
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    EXPECT_TRUE(audio().isEffectPlaying(id));
    // At 0.2 s the effect's 0.235 s are not over, at 0.3 s they are, and at 0.8 s the narration's
    // 0.75 s are too.
    run(0.2);
    EXPECT_TRUE(audio().isEffectPlaying(id));
    run(0.1);
    EXPECT_FALSE(audio().isEffectPlaying(id));
    EXPECT_TRUE(audio().isBackgroundMusicPlaying());
    run(0.5);
    EXPECT_FALSE(audio().isBackgroundMusicPlaying());
    ASSERT_EQ(lines_.size(), 2u);
    EXPECT_EQ(lines_[0],
              "AUDIO: 'Music/cutNarration.wav' is cut short: its WAV data chunk promises 12000 "
              "bytes, the file holds 6000; playing what is there");
    EXPECT_EQ(lines_[1],
              "AUDIO: 'Music/cutEffect.mp3' is cut short: its last MP3 frame lacks 100 bytes; "
              "playing what is there");
}

TEST_F(AudioEngineTest, EffectsPlayOncePauseAndStopTogether) {
    const unsigned a = audio().playEffect("Music/click.wav");
    const unsigned b = audio().playEffect("Music/narration.wav");
    EXPECT_NE(a, 0u);
    EXPECT_NE(a, b);
    run(0.2);
    EXPECT_FALSE(audio().isEffectPlaying(a));  // 0.1 s long
    EXPECT_TRUE(audio().isEffectPlaying(b));
    audio().pauseAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(b));
    // Longer than the whole 1.5 s clip, which would have run out had the pause not held it.
    run(10);
    audio().resumeAllEffects();
    EXPECT_TRUE(audio().isEffectPlaying(b));
    audio().stopAllEffects();
    EXPECT_FALSE(audio().isEffectPlaying(b));
    EXPECT_TRUE(sim_->playingEffects().empty());
}

TEST_F(AudioEngineTest, EveryCallIsLoggedWithItsTime) {
    audio().setBackgroundMusicVolume(1.5f);
    audio().preloadBackgroundMusic("Music/loop.mp3");
    audio().playBackgroundMusic("Music/loop.mp3", true);
    run(0.5);
    audio().pauseBackgroundMusic();
    const unsigned id = audio().playEffect("Music/click.wav");
    run(0.5);
    audio().resumeBackgroundMusic();
    audio().stopAllEffects();

    // The indexes used below follow the order of the calls above. The log's clock runs on while
    // the music is paused, so the last event is at 1.0 s.
    const std::vector<AudioEvent>& events = sim_->log();
    std::vector<std::string> calls;
    for (const AudioEvent& e : events) calls.push_back(e.call);
    EXPECT_EQ(calls,
              (std::vector<std::string>{"setBackgroundMusicVolume", "preloadBackgroundMusic",
                                        "playBackgroundMusic", "pauseBackgroundMusic", "playEffect",
                                        "resumeBackgroundMusic", "stopAllEffects"}));
    EXPECT_EQ(events[0].volume, 1.0f);  // clamped
    EXPECT_EQ(audio().getBackgroundMusicVolume(), 1.0f);
    EXPECT_TRUE(events[2].loop);
    EXPECT_EQ(events[2].path, "Music/loop.mp3");
    EXPECT_DOUBLE_EQ(events[2].time, 0);
    EXPECT_NEAR(events[3].time, 0.5, 1e-9);
    EXPECT_EQ(events[4].id, id);
    EXPECT_NEAR(events[6].time, 1.0, 1e-9);
}

TEST_F(AudioEngineTest, TheFrameLoopDrivesTheClockEvenWhenPausedButNotWhenStopped) {
    Director& director = Director::instance();
    director.reset();
    audio().playBackgroundMusic("Music/loop.mp3", true);
    // Half a second running and half a second paused both count, giving 1.0 s; the 60 frames after
    // stopAnimation add nothing. The tolerance is wider than in the other tests because the frame
    // time passes through a float.
    for (int i = 0; i < 30; ++i) director.mainLoop(float(kFrame));
    director.pause();
    for (int i = 0; i < 30; ++i) director.mainLoop(float(kFrame));
    director.resume();
    EXPECT_NEAR(sim_->musicPosition(), 1.0, 1e-5);
    director.stopAnimation();
    for (int i = 0; i < 60; ++i) director.mainLoop(float(kFrame));
    director.startAnimation();
    EXPECT_NEAR(sim_->musicPosition(), 1.0, 1e-5);
    director.reset();
}

}  // namespace
}  // namespace engine
