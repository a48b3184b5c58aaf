#include "sheet/LessonPlan.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <stdexcept>

namespace assetgen {

LessonPlan loadLessonPlan(const Context& context, const std::string& stem) {
    const auto file = context.content() / "lessons" / (stem + ".json");
    std::ifstream in(file);
    if (!in) throw std::runtime_error("cannot read " + file.string());
    LessonPlan plan;
    plan.stem = stem;
    try {
        const auto json = nlohmann::json::parse(in);
        plan.character = json.at("character").get<std::string>();
        plan.frameShape = json.value("frameShape", "");
        plan.whole = json.at("whole").get<std::string>();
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
