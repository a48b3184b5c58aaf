// "narrations": the spoken structure lessons. Each script in content/narrations
// gives its sentences in pinyin with the second at which each should start
// (NarrationLayout.h). The speech lies over a quiet music bed that runs on
// past the last picture, so the whole character is always shown before the
// narration ends.
#include "audio/Narrations.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "audio/Loop.h"
#include "audio/Mp3Encoder.h"
#include "audio/NarrationLayout.h"
#include "audio/Parallel.h"
#include "common/JsonFile.h"

namespace assetgen {
namespace audio {
namespace {

using Json = nlohmann::json;

// Every sentence is brought to this peak before mixing, so none stands out and `bedGain` sets the
// bed against an even voice.
constexpr double kVoicePeak = 0.8;

// Averages the two channels. For a mono source the left channel is counted twice and halved, which
// returns it unchanged.
Sound mono(const Sound& stereo) {
    Sound out;
    out.rate = stereo.rate;
    out.left.resize(stereo.frames());
    for (std::size_t i = 0; i < stereo.frames(); ++i)
        out.left[i] =
            0.5f * (stereo.left[i] + (stereo.stereo() ? stereo.right[i] : stereo.left[i]));
    return out;
}

std::vector<Json> readScripts(const Context& context) {
    std::vector<std::filesystem::path> paths;
    for (const auto& entry : std::filesystem::directory_iterator(context.content() / "narrations"))
        if (entry.path().extension() == ".json") paths.push_back(entry.path());
    // Directory order is unspecified; sorting keeps the scripts, and so the timing report, in the
    // same order on every run.
    std::sort(paths.begin(), paths.end());
    if (paths.empty()) throw std::runtime_error("no scripts in content/narrations");
    std::vector<Json> scripts;
    for (const auto& path : paths) scripts.push_back(readJson(path));
    return scripts;
}

std::vector<NarrationLayout> layOutAll(const std::vector<Json>& scripts) {
    // Sized in advance so that each job fills its own slot without a lock and the results keep the
    // scripts' order. `i` is captured by value, since the loop variable has moved on by the time a
    // job runs.
    std::vector<NarrationLayout> layouts(scripts.size());
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < scripts.size(); ++i)
        jobs.push_back([&, i] { layouts[i] = layOutNarration(scripts[i]); });
    runParallel(jobs);
    return layouts;
}

// Levels the sentences inside `layout` itself, so each layout should belong to one job only.
Sound narrate(NarrationLayout& layout, const Sound& bedLoop, double bedGain) {
    Sound voice = Sound::silence(layout.seconds, false);
    for (auto& sentence : layout.sentences) {
        normalize(sentence.voice, kVoicePeak);
        mix(voice, sentence.voice.left, static_cast<std::size_t>(sentence.start * voice.rate), 1.0,
            0.0, false);
    }
    Sound bed = Sound::silence(layout.seconds, false);
    // Lays copies of the loop end to end: a 10 s loop under 25 s of narration starts at 0, 10 and
    // 20 s. The loop must not be empty, or `at` would never advance.
    for (std::size_t at = 0; at < bed.frames(); at += bedLoop.frames())
        mix(bed, bedLoop.left, at, bedGain, 0.0, false);
    // Faded as a whole, after tiling, so the joins between copies stay at full level and only the
    // narration's own start and end are softened.
    fadeEdges(bed, 1.0, 2.0);
    // Both buffers were made from `layout.seconds`, so one index serves for both. The sum can rise
    // above the voice's peak, hence the normalize after it.
    for (std::size_t i = 0; i < voice.frames(); ++i) voice.left[i] += bed.left[i];
    normalize(voice, 0.85);
    return voice;
}

void generateNarrations(const Context& context) {
    // Copied by value: a reference into the temporary document would dangle after this statement.
    const Json beds = readJson(context.content() / "music.json").at("beds");
    const std::vector<Json> scripts = readScripts(context);
    std::vector<NarrationLayout> layouts = layOutAll(scripts);
    std::map<std::string, Sound> bedLoops;  // each bed is rendered once for all lessons
    // All beds are rendered before the jobs start. The jobs then only read the map through at(),
    // so they need no lock; filling it from inside them would.
    for (const auto& script : scripts) {
        const std::string bed = script.at("bed");
        if (!bedLoops.count(bed)) bedLoops[bed] = mono(renderLoop(beds.at(bed)));
    }
    std::vector<std::function<void()>> jobs;
    for (std::size_t i = 0; i < scripts.size(); ++i) {
        jobs.push_back([&, i] {
            const Sound sound =
                narrate(layouts[i], bedLoops.at(scripts[i].at("bed")), scripts[i].at("bedGain"));
            encodeMp3(sound, context.out / layouts[i].output, 32);
        });
    }
    runParallel(jobs);
}

Registration reg("narrations", generateNarrations);

}  // namespace
}  // namespace audio

// Speaks and places every sentence but renders no bed and writes no narration. The JSON goes to
// standard output and errors to standard error; the result, 0 or 1, can serve as an exit status.
int printNarrationTiming(const Context& context) {
    try {
        nlohmann::json out = nlohmann::json::array();
        // The layouts own their text and sound, so they outlive the temporary scripts they were
        // made from.
        for (const auto& layout : audio::layOutAll(audio::readScripts(context))) {
            nlohmann::json sentences = nlohmann::json::array();
            for (const auto& s : layout.sentences)
                sentences.push_back({{"start", s.start},
                                     {"end", s.end},
                                     {"picture", s.picture},
                                     {"say", s.pinyin}});
            out.push_back({{"narration", layout.output},
                           {"seconds", layout.seconds},
                           {"sentences", sentences}});
        }
        // Printed only once everything is laid out, so a failing script leaves no partial JSON
        // behind.
        std::printf("%s\n", out.dump(1).c_str());
        return 0;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "assetgen: narration timing: %s\n", e.what());
        return 1;
    }
}

}  // namespace assetgen
