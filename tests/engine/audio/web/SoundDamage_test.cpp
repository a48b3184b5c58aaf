/*
 * Checks that SoundDamage passes on the note about a cut sound file, answers with an empty string
 * for whole and missing ones, and keeps its first answer for a path.
 */
#include "engine/audio/web/SoundDamage.h"

#include <gtest/gtest.h>

#include "tests/engine/audio/SoundFiles.h"
#include "tests/engine/render/TempResources.h"

namespace {

using engine::testsound::wav;

TEST(SoundDamage, ACutFileIsToldOnceAndAWholeOrMissingOneIsNot) {
    engine::testing::TempResources root;
    std::vector<std::uint8_t> cut = wav(22050, 1, 16, 1.0);
    // Of 44156 bytes 22078 stay, so the header survives and 22022 data bytes remain.
    cut.resize(cut.size() / 2);
    root.write("Music/cut.wav", cut);
    root.write("Music/whole.wav", wav(22050, 1, 16, 1.0));

    engine::SoundDamage damage;
    const std::string told = damage.of("Music/cut.wav");
    EXPECT_EQ(told.rfind("cut short: its WAV data chunk promises 44100 bytes", 0), 0u) << told;
    EXPECT_EQ(damage.of("Music/whole.wav"), "");
    EXPECT_EQ(damage.of("Music/none.wav"), "");
    // Each file is read once: what was found stands.
    root.write("Music/cut.wav", wav(22050, 1, 16, 1.0));
    EXPECT_EQ(damage.of("Music/cut.wav"), told);
}

}  // namespace
