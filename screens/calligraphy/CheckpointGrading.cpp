#include "screens/calligraphy/CheckpointGrading.h"

#include "engine/core/WholeNumber.h"

namespace {

// Each row holds while the ratio, widened to double, stays below `below`.
struct GradeRow {
    double below;
    const char* picture;
};

constexpr GradeRow gradeTable[] = {
    {0.6, "MainGame/w1.png"},
    {0.8, "MainGame/w2.png"},
    {0.95, "MainGame/w3.png"},
};

constexpr const char* kPerfectPicture = "MainGame/w5.png";

}  // namespace

bool checkpointReached(engine::Vec2 brush, float x, float y) {
    return engine::truncatedWithin(brush.x - x, kCheckpointReach) &&
           engine::truncatedWithin(brush.y - y, kCheckpointReach);
}

CharacterGrade gradeForHits(int hits, int count) {
    // 0 of 0 is not a number: it satisfies no bound.
    if (count == 0) return {nullptr, false};
    const float ratio = static_cast<float>(hits) / static_cast<float>(count);
    for (const GradeRow& row : gradeTable) {
        if (static_cast<double>(ratio) < row.below) return {row.picture, false};
    }
    if (ratio <= 1.0f) return {kPerfectPicture, true};
    return {nullptr, false};
}
