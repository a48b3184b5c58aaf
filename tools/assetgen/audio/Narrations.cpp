// "narrations": the spoken structure lessons. Each script in content/narrations
// gives its sentences with the time at which each should start (near the moment
// the lesson screen shows the picture it talks about); a sentence that would
// overlap the one before it starts just after it instead. The speech lies over
// a quiet music bed that runs on past the last picture, so the whole character
// is always shown before the narration ends.
#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Generator.h"
#include "audio/Loop.h"
#include "audio/Mp3Encoder.h"
#include "audio/Parallel.h"
#include "audio/Speech.h"
#include "common/JsonFile.h"

namespace assetgen::audio {
namespace {

using Json = nlohmann::json;

constexpr double kPauseBetweenSentences = 0.35;  // seconds
constexpr double kBedAfterLastPicture = 2.5;     // seconds
constexpr double kLateWarning = 2.0;             // seconds after the planned start

Sound mono(const Sound& stereo) {
    Sound out;
    out.rate = stereo.rate;
    out.left.resize(stereo.frames());
    for (std::size_t i = 0; i < stereo.frames(); ++i)
        out.left[i] =
            0.5f * (stereo.left[i] + (stereo.stereo() ? stereo.right[i] : stereo.left[i]));
    return out;
}

Sound narrate(const Json& script, const Sound& bedLoop, const std::string& name) {
    std::vector<Sound> spoken;
    std::vector<double> starts;
    double end = 0.0;
    for (const auto& sentence : script.at("sentences")) {
        spoken.push_back(speak(sentence.at("text")));
        const double planned = sentence.at("start");
        const double start = std::max(planned, end > 0.0 ? end + kPauseBetweenSentences : 0.0);
        if (start - planned > kLateWarning)
            std::fprintf(stderr, "assetgen: narrations: %s: \"%s\" starts %.1f s late\n",
                         name.c_str(), sentence.at("text").get<std::string>().c_str(),
                         start - planned);
        starts.push_back(start);
        end = start + spoken.back().seconds();
    }
    const double lastPicture = script.at("lastCue");
    const double total = std::max(end + 1.0, lastPicture + kBedAfterLastPicture);

    Sound voice = Sound::silence(total, false);
    for (std::size_t i = 0; i < spoken.size(); ++i) {
        normalize(spoken[i], 0.8);
        mix(voice, spoken[i].left, static_cast<std::size_t>(starts[i] * voice.rate), 1.0, 0.0,
            false);
    }
    Sound bed = Sound::silence(total, false);
    for (std::size_t at = 0; at < bed.frames(); at += bedLoop.frames())
        mix(bed, bedLoop.left, at, script.at("bedGain"), 0.0, false);
    fadeEdges(bed, 1.0, 2.0);
    for (std::size_t i = 0; i < voice.frames(); ++i) voice.left[i] += bed.left[i];
    normalize(voice, 0.85);
    return voice;
}

void generateNarrations(const Context& context) {
    const Json beds = readJson(context.content() / "music.json").at("beds");
    std::vector<std::filesystem::path> scripts;
    for (const auto& entry : std::filesystem::directory_iterator(context.content() / "narrations"))
        if (entry.path().extension() == ".json") scripts.push_back(entry.path());
    std::sort(scripts.begin(), scripts.end());
    if (scripts.empty()) throw std::runtime_error("no scripts in content/narrations");
    std::vector<Json> parsed;
    std::map<std::string, Sound> bedLoops;  // each bed is rendered once for all lessons
    for (const auto& path : scripts) {
        parsed.push_back(readJson(path));
        const std::string bed = parsed.back().at("bed");
        if (!bedLoops.count(bed)) bedLoops[bed] = mono(renderLoop(beds.at(bed)));
    }
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        jobs.push_back([&, i] {
            const Json& script = parsed[i];
            const Sound sound = narrate(script, bedLoops.at(script.at("bed").get<std::string>()),
                                        scripts[i].stem().string());
            encodeMp3(sound, context.out / script.at("output").get<std::string>(), 64);
        });
    }
    runParallel(jobs);
}

Registration reg("narrations", generateNarrations);

}  // namespace
}  // namespace assetgen::audio
