/*
 * Reads the tracing sheet's list from tracing.json into a TracingContent and refuses one the sheet
 * cannot take. Parsing comes first, inside a try block that turns JSON faults into errors naming
 * the file. The checks on the finished list follow, and their order matters: the count is settled
 * before the first entry is looked at, and the remaining entries are then held to the opposite
 * rule from the first.
 */
#include "sheet/TracingContent.h"

#include <stdexcept>

#include "common/ContentPlace.h"
#include "common/JsonFile.h"

namespace assetgen {

TracingContent loadTracingContent(const Context& context) {
    const auto file = context.content() / "tracing.json";
    const auto json = readJson(file);
    TracingContent content;
    try {
        // at() throws on a missing key, so scale and frameSize have no fallback; the defaults in
        // the struct never stand in for them.
        content.scale = json.at("scale").get<double>();
        content.frameSize = json.at("frameSize").get<int>();
        for (const auto& entry : json.at("characters")) {
            TracingCharacter character;
            character.character = entry.at("character").get<std::string>();
            character.timeLimit = entry.at("timeLimit").get<double>();
            // Both optional keys are tested with contains() first, because operator[] on a const
            // JSON object must not be given an absent key.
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
    const ContentPlace list{kTracingList};
    if (content.characters.size() != 20)
        contentError(list, "the list has " + std::to_string(content.characters.size()) +
                               " characters; the sheet takes exactly 20");
    // The game fixes character 1: its checkpoints and placement belong to
    // 之 as the sheet has always shown it.
    const TracingCharacter& first = content.characters.front();
    // front() needs a non-empty list, which the count check above ensures.
    if (first.character != "之" || first.fixedCheckpoints.size() != 20 || !first.placement)
        contentError({kTracingList, "", 1, first.character},
                     "place 1 must stay 之 with its checkpoints and placement, which the game "
                     "fixes; change places 2 to 20 instead");
    // Starts at index 1 to pass over the fixed entry; i + 1 turns the index into the 1-based place
    // shown in the message.
    for (std::size_t i = 1; i < content.characters.size(); ++i)
        if (!content.characters[i].fixedCheckpoints.empty() || content.characters[i].placement)
            contentError(
                {kTracingList, "", static_cast<int>(i + 1), content.characters[i].character},
                "only place 1 has authored checkpoints or placement; remove "
                "\"checkpoints\" and \"placement\" here, the generator places them");
    return content;
}

}  // namespace assetgen
