// "music": the three background loops of content/music.json.
#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

#include "Generator.h"
#include "audio/Loop.h"
#include "audio/Mp3Encoder.h"
#include "audio/Parallel.h"

namespace assetgen::audio {
namespace {

void generateMusic(const Context& context) {
    std::ifstream file(context.content() / "music.json");
    if (!file) throw std::runtime_error("cannot read content/music.json");
    const auto music = nlohmann::json::parse(file);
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
