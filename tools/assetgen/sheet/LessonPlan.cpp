/*
 * Turns one lesson's JSON file into a LessonPlan, rethrowing a missing or mistyped field as an
 * error that names the file.
 */
#include "sheet/LessonPlan.h"

#include <stdexcept>

#include "common/JsonFile.h"

namespace assetgen {

LessonPlan loadLessonPlan(const Context& context, const std::string& stem) {
    const auto file = context.content() / "lessons" / (stem + ".json");
    const auto json = readJson(file);
    LessonPlan plan;
    plan.stem = stem;
    try {
        plan.character = json.at("character").get<std::string>();
        // The only optional field: left out, it stays empty and generateLessonPictures draws no
        // frame.
        plan.frameShape = json.value("frameShape", "");
        plan.whole = json.at("whole").get<std::string>();
        // Highlights count strokes from zero, so show 3 allows 0 to 2.
        for (const auto& entry : json.at("stages"))
            plan.stages.push_back({entry.at("picture").get<std::string>(),
                                   entry.at("show").get<int>(),
                                   entry.at("highlight").get<std::vector<int>>()});
    } catch (const nlohmann::json::exception& e) {
        throw std::runtime_error(file.string() + ": " + e.what());
    }
    return plan;
}

}  // namespace assetgen
