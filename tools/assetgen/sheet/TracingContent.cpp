#include "sheet/TracingContent.h"

#include <stdexcept>

#include "common/JsonFile.h"

namespace assetgen {

TracingContent loadTracingContent(const Context& context) {
    const auto file = context.content() / "tracing.json";
    const auto json = readJson(file);
    TracingContent content;
    try {
        content.scale = json.at("scale").get<double>();
        content.frameSize = json.at("frameSize").get<int>();
        for (const auto& entry : json.at("characters")) {
            TracingCharacter character;
            character.character = entry.at("character").get<std::string>();
            character.timeLimit = entry.at("timeLimit").get<double>();
            if (entry.contains("placement"))
                character.placement = DataPoint{entry["placement"].at(0).get<double>(),
                                                entry["placement"].at(1).get<double>()};
            if (entry.contains("checkpoints"))
                for (const auto& point : entry["checkpoints"])
                    character.fixedCheckpoints.push_back(
                        {point.at(0).get<double>(), point.at(1).get<double>()});
            content.characters.push_back(std::move(character));
        }
        for (const auto& entry : json.at("reminders"))
            content.reminders.push_back(
                {entry.at("picture").get<std::string>(), entry.at("voice").get<std::string>(),
                 entry.at("text").get<std::string>(), entry.at("character").get<int>()});
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    if (content.characters.size() != 20)
        throw std::runtime_error(file.string() + ": the sheet needs exactly 20 characters");
    return content;
}

}  // namespace assetgen
