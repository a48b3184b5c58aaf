#include "bench/Reference.h"

#include <string>

#include "bench/PixmanCompositor.h"
#include "bench/WritingScene.h"

namespace bench {
namespace {

constexpr int kFrames = 400;
constexpr int kStampBursts = 80;

std::vector<double> frames(const WritingScene& scene, bool pixman, bool overlay) {
    engine::Canvas canvas(kWidth, kHeight);
    int index = 0;
    return timeRepeatedly(kFrames, [&] {
        const auto ops = scene.frame(index++, overlay);
        if (pixman) {
            composePixman(canvas.image(), ops);
        } else {
            composeOurs(canvas, ops);
        }
    });
}

std::vector<double> stamps(const WritingScene& scene, bool pixman) {
    // The ink canvas of a writing screen is a render target.
    engine::Canvas canvas(kWidth, kHeight);
    canvas.setStampCaching(true);
    std::vector<double> samples;
    for (unsigned seed = 1; seed <= kStampBursts; ++seed) {
        const auto ops = scene.stamps(1000, seed);
        const Clock::time_point start = Clock::now();
        if (pixman) {
            composePixman(canvas.image(), ops);
        } else {
            composeOurs(canvas, ops);
        }
        samples.push_back(millisecondsSince(start));
    }
    return samples;
}

void pair(std::vector<Row>& rows, const std::string& what, const std::vector<double>& ours,
          const std::vector<double>& theirs) {
    Row row = timedRow("pixman", what, "1136x640", ours, kReferenceRatioTarget);
    row.reference = median(theirs);
    row.targetOnRatio = true;
    rows.push_back(row);
}

}  // namespace

void benchReference(std::vector<Row>& rows) {
    const WritingScene scene;
    pair(rows, "writing-screen frame", frames(scene, false, false), frames(scene, true, false));
    pair(rows, "writing-screen frame under the overlay", frames(scene, false, true),
         frames(scene, true, true));
    pair(rows, "1000 brush stamps", stamps(scene, false), stamps(scene, true));
}

}  // namespace bench
