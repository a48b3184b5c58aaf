// "music": the three background loops of content/music.json.
#include <nlohmann/json.hpp>

#include "Generator.h"
#include "audio/Loop.h"
#include "audio/Mp3Encoder.h"
#include "audio/Parallel.h"
#include "common/JsonFile.h"

namespace assetgen::audio {
namespace {

void generateMusic(const Context& context) {
    const auto music = readJson(context.content() / "music.json");
    std::vector<std::function<void()>> jobs;
    for (const auto& track : music.at("tracks"))
        jobs.push_back([&context, &track] {
            encodeMp3(renderLoop(track), context.out / track.at("file").get<std::string>(),
                      track.at("kbps"));
        });
    runParallel(jobs);
}

Registration reg("music", generateMusic);

}  // namespace
}  // namespace assetgen::audio
