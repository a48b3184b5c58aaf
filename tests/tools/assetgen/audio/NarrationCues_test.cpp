// Each structure lesson has one narration for both kinds of device, whose
// cue columns show the same picture at different moments. Every picture
// must appear, in both columns, within 1.5 s of the sentences that speak
// about it; and the voice must stand 6 dB over its music bed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <nlohmann/json.hpp>

#include "DecodedSound.h"
#include "screens/lessons/LessonTable.h"
#include "tests/support/AssetFiles.h"

namespace sound_test {
namespace {

using namespace asset_files;
using Json = nlohmann::json;

// Measured from the nearer edge of the picture's sentences, so a picture shown while they run
// counts as zero apart.
constexpr double kMostSecondsApart = 1.5;
constexpr double kFramesPerSecond = 60.0;

// Runs the asset generator and parses what it prints. A failed popen leaves the output empty, and
// with exceptions turned off text that is no JSON becomes a discarded value, so the tests see
// something that is not an array instead of a throw here.
Json narrationTiming() {
    const std::string command = assetgenProgram().string() + " --print-narration-timing";
    std::string output;
    if (FILE* pipe = popen(command.c_str(), "r")) {
        char buffer[4096];
        // fread returns 0 at the end of the pipe, and append takes exactly the n bytes read
        // because the buffer has no terminator.
        std::size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
        pclose(pipe);
    }
    return Json::parse(output, nullptr, false);
}

// Null when no entry names the narration. The result points into `timing`, so it is valid only as
// long as that value lives.
const Json* timingOf(const Json& timing, const std::string& narration) {
    for (const auto& entry : timing)
        if (entry.at("narration") == narration) return &entry;
    return nullptr;
}

class NarrationCues : public ::testing::Test {
protected:
    // The generator runs once for the whole suite, and both tests read the same parsed value.
    static void SetUpTestSuite() { timing_ = new Json(narrationTiming()); }
    static void TearDownTestSuite() { delete timing_; }
    static Json* timing_;
};
Json* NarrationCues::timing_ = nullptr;

TEST_F(NarrationCues, EveryPictureOfBothColumnsFallsWithinItsSentences) {
    ASSERT_TRUE(timing_->is_array()) << "run " << assetgenProgram() << " --print-narration-timing";
    for (const Lesson& lesson : kLessons) {
        const Json* narration = timingOf(*timing_, lesson.narration);
        ASSERT_NE(narration, nullptr) << lesson.narration;
        for (int i = 0; i < lesson.cueCount; ++i) {
            const LessonCue& cue = lesson.cues[i];
            // A cue without a picture of its own stands for the lesson's frame overlay, which the
            // sentences must then name.
            const std::string picture = cue.picture ? cue.picture : lesson.frameOverlay;
            double first = -1, last = -1;
            for (const auto& sentence : narration->at("sentences")) {
                // The span runs from the start of the first matching sentence to the end of the
                // last one, with anything between them included: sentences at 10-14 s and 20-24 s
                // give 10-24 s.
                if (sentence.at("picture") != picture) continue;
                if (first < 0) first = sentence.at("start");
                last = sentence.at("end");
            }
            ASSERT_GE(first, 0) << lesson.narration << ": no sentence speaks about " << picture;
            for (const auto& [column, frame] : {std::pair{"Android", cue.androidFrame},
                                                std::pair{"iPhone and iPad", cue.appleFrame}}) {
                const double shown = frame / kFramesPerSecond;
                // Zero inside the span, otherwise the distance to the nearer edge. Frame 600 is
                // shown at 10 s; with sentences from 11.2 to 15 s that is max(0, 1.2, -5) = 1.2 s,
                // which passes.
                const double apart = std::max({0.0, first - shown, shown - last});
                EXPECT_LE(apart, kMostSecondsApart)
                    << lesson.narration << ": " << picture << " appears at " << shown << " s on "
                    << column << ", its sentences run " << first << "-" << last << " s";
            }
        }
    }
}

TEST_F(NarrationCues, TheFilesAreTheTimingAndTheVoiceStandsOverTheBed) {
    ASSERT_TRUE(timing_->is_array());
    for (const auto& narration : *timing_) {
        const std::string file = narration.at("narration");
        SCOPED_TRACE(file);
        DecodedSound sound;
        std::string error;
        ASSERT_TRUE(decodeSound(resourceDir() / file, sound, error)) << error;
        EXPECT_NEAR(sound.seconds(), narration.at("seconds").get<double>(), 0.05);

        // Voice: inside the sentences; bed: the pauses between them, away
        // from the bed's fades at both ends.
        const auto mono = sound.mono();
        // Must be in time order, since the scan below moves through the spans once and never goes
        // back.
        std::vector<std::pair<double, double>> spans;
        for (const auto& sentence : narration.at("sentences"))
            spans.emplace_back(sentence.at("start"), sentence.at("end"));
        std::vector<float> voice, bed;
        std::size_t next = 0;
        for (std::size_t f = 0; f < mono.size(); ++f) {
            // Samples within 0.1 s outside a sentence go to neither side, as they may hold the
            // edge of a word. For a sentence from 5 to 8 s, 4.95 s is dropped, 5 to 8 s is voice,
            // 8.05 s is dropped and 8.2 s is bed.
            const double t = static_cast<double>(f) / static_cast<double>(sound.rate);
            while (next < spans.size() && t > spans[next].second + 0.1) ++next;
            const bool nearSpeech = next < spans.size() && t >= spans[next].first - 0.1;
            if (nearSpeech) {
                if (t >= spans[next].first && t <= spans[next].second) voice.push_back(mono[f]);
            } else if (t > 1.0 && t < sound.seconds() - 2.0) {
                bed.push_back(mono[f]);
            }
        }
        // More than a second of pauses in total is required, so the bed's level does not rest on a
        // handful of samples.
        ASSERT_GT(bed.size(), static_cast<std::size_t>(sound.rate));
        EXPECT_GE(speechRmsDb(voice, sound.rate) - rmsDb(bed), 6.0);
    }
}

}  // namespace
}  // namespace sound_test
