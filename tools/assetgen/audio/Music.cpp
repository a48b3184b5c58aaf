// "music": the three background loops of content/music.json.
#include <nlohmann/json.hpp>

#include "Generator.h"
#include "audio/Loop.h"
#include "audio/Mp3Encoder.h"
#include "audio/Parallel.h"
#include "common/JsonFile.h"

namespace assetgen::audio {
namespace {

// Music is the bed under everything else: this peak leaves room for the
// loudest effect over it (the engine mixes both at one level, MixLevels.h),
// and keeps it 6 dB or more below the reminder voices (Voices.cpp).
constexpr double kMusicPeak = 0.4;

Sound leveled(Sound loop) {
    normalize(loop, kMusicPeak);
    return loop;
}

void generateMusic(const Context& context) {
    const auto music = readJson(context.content() / "music.json");
    std::vector<std::function<void()>> jobs;
    for (const auto& track : music.at("tracks"))
        jobs.push_back([&context, &track] {
            encodeMp3(leveled(renderLoop(track)), context.out / track.at("file").get<std::string>(),
                      track.at("kbps"));
        });
    runParallel(jobs);
}

Registration reg("music", generateMusic);

}  // namespace
}  // namespace assetgen::audio
