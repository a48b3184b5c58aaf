// The reminder voices speak over the writing screens' music: a child must
// hear them clearly above it, and hear nothing of them that a voice does
// not have (mirror images of the voice above 12 kHz from resampling).
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "DecodedSound.h"
#include "tests/support/AssetFiles.h"

namespace sound_test {
namespace {

using namespace asset_files;

// The loop both writing screens play under the reminders.
constexpr const char* kWritingMusic = "Music/dabeizhou.mp3";

TEST(VoiceLevels, RemindersSpeakSixDecibelsOverTheMusicWithNothingAboveTwelveKilohertz) {
    DecodedSound music;
    std::string error;
    ASSERT_TRUE(decodeSound(resourceDir() / kWritingMusic, music, error)) << error;
    const double musicDb = rmsDb(music.samples);

    const auto tracing = nlohmann::json::parse(readText(repositoryDir() / "content/tracing.json"));
    ASSERT_FALSE(tracing.at("reminders").empty());
    for (const auto& reminder : tracing.at("reminders")) {
        const std::string file = reminder.at("voice");
        SCOPED_TRACE(file);
        DecodedSound voice;
        ASSERT_TRUE(decodeSound(resourceDir() / file, voice, error)) << error;
        const auto mono = voice.mono();
        EXPECT_GE(speechRmsDb(mono, voice.rate) - musicDb, 6.0);
        EXPECT_LT(energyAboveDb(mono, voice.rate, 12000), -60.0);
    }
}

}  // namespace
}  // namespace sound_test
