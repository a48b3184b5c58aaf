/*
 * Turns a narration script into timed, spoken sentences. Each sentence is synthesised first,
 * because its real length decides whether the next can keep its planned start. The total length
 * then comes from the speech or the lesson's last picture cue, whichever needs more.
 */
#include "audio/NarrationLayout.h"

#include <algorithm>
#include <cstdio>
#include <stdexcept>

#include "audio/Speech.h"
#include "screens/lessons/LessonTable.h"

namespace assetgen::audio {
namespace {

constexpr double kPauseBetweenSentences = 0.2;  // seconds, at the least
constexpr double kBedAfterLastPicture = 2.5;    // seconds
constexpr double kLateWarning = 1.0;            // seconds after the planned start
constexpr double kFramesPerSecond = 60.0;       // the lesson screen counts frames

double lastCueSeconds(const std::string& narration) {
    for (const Lesson& lesson : kLessons) {
        if (narration != lesson.narration) continue;
        int last = 0;
        for (int i = 0; i < lesson.cueCount; ++i)
            last = std::max({last, lesson.cues[i].androidFrame, lesson.cues[i].appleFrame});
        // The later of the two devices' cues counts, so one narration suits both; frame 600 means
        // 10 s.
        return last / kFramesPerSecond;
    }
    throw std::runtime_error("no lesson plays " + narration);
}

}  // namespace

NarrationLayout layOutNarration(const nlohmann::json& script) {
    NarrationLayout layout;
    layout.output = script.at("output");
    double end = 0.0;
    for (const auto& sentence : script.at("sentences")) {
        PlacedSentence placed;
        placed.pinyin = sentence.at("say");
        placed.picture = sentence.value("picture", std::string());
        placed.voice = speak(placed.pinyin);
        const double planned = sentence.at("start");
        // With the previous sentence ending at 5.0 s, a start planned at 4.5 s moves to 5.2 s. The
        // first sentence has nothing before it and keeps its planned time.
        placed.start = std::max(planned, end > 0.0 ? end + kPauseBetweenSentences : 0.0);
        if (placed.start - planned > kLateWarning)
            std::fprintf(stderr, "assetgen: narrations: %s: \"%s\" starts %.1f s late\n",
                         layout.output.c_str(), placed.pinyin.c_str(), placed.start - planned);
        placed.end = placed.start + placed.voice.seconds();
        end = placed.end;
        layout.sentences.push_back(std::move(placed));
    }
    // Speech ending at 30 s and a last cue at 29 s give 31.5 s.
    layout.seconds = std::max(end + 1.0, lastCueSeconds(layout.output) + kBedAfterLastPicture);
    return layout;
}

}  // namespace assetgen::audio
