// Each background loop, decoded as the players decode it, holds exactly
// its bars (no encoder silence at either end) and joins itself without a
// gap or a step: played round, its last sample leads into its first like
// any two neighbours inside it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <nlohmann/json.hpp>

#include "DecodedSound.h"
#include "tests/support/AssetFiles.h"

namespace sound_test {
namespace {

using namespace asset_files;

// The longest run of frames, within `reach` of the join of the loop
// played round, during which every channel is below -80 dB.
std::size_t longestSilenceAtJoin(const DecodedSound& loop, std::size_t reach) {
    std::size_t longest = 0, run = 0;
    const std::size_t frames = loop.frames();
    for (std::size_t k = 0; k < 2 * reach; ++k) {
        const std::size_t f = (frames - reach + k) % frames;
        bool quiet = true;
        for (int c = 0; c < loop.channels; ++c)
            quiet = quiet && std::fabs(loop.samples[f * loop.channels + c]) < 1e-4f;
        run = quiet ? run + 1 : 0;
        longest = std::max(longest, run);
    }
    return longest;
}

// The largest change from one frame to the next on any channel, inside the
// loop and across its join.
void steps(const DecodedSound& loop, float& inside, float& join) {
    inside = 0;
    join = 0;
    const std::size_t frames = loop.frames();
    for (int c = 0; c < loop.channels; ++c) {
        auto at = [&](std::size_t f) { return loop.samples[f * loop.channels + c]; };
        for (std::size_t f = 1; f < frames; ++f)
            inside = std::max(inside, std::fabs(at(f) - at(f - 1)));
        join = std::max(join, std::fabs(at(0) - at(frames - 1)));
    }
}

TEST(MusicLoops, DecodeToWholeBarsAndJoinWithoutAGapOrAStep) {
    const auto music = nlohmann::json::parse(readText(repositoryDir() / "content/music.json"));
    ASSERT_FALSE(music.at("tracks").empty());
    for (const auto& track : music.at("tracks")) {
        const std::string file = track.at("file");
        SCOPED_TRACE(file);
        DecodedSound loop;
        std::string error;
        ASSERT_TRUE(decodeSound(resourceDir() / file, loop, error)) << error;
        const double barSeconds =
            track.at("beatsPerBar").get<double>() * 60.0 / track.at("bpm").get<double>();
        const double expected = track.at("bars").get<double>() * barSeconds * loop.rate;
        EXPECT_EQ(static_cast<double>(loop.frames()), std::round(expected))
            << "the decoder gives back more or less than the loop: delay and padding not "
               "recorded, or the loop is not whole bars";

        // A gap is a millisecond or more of nothing; the encoder's delay
        // and padding are 30 ms and more.
        EXPECT_LT(longestSilenceAtJoin(loop, static_cast<std::size_t>(loop.rate / 20)),
                  static_cast<std::size_t>(loop.rate / 1000));
        float inside = 0, join = 0;
        steps(loop, inside, join);
        EXPECT_GT(inside, 0.0f);
        EXPECT_LE(join, inside) << "the join jumps further than any two neighbours inside";
    }
}

}  // namespace
}  // namespace sound_test
