#include "bench/Reference.h"

#include <cstdlib>
#include <functional>
#include <string>

#include "bench/PixmanCompositor.h"
#include "bench/WritingScene.h"

namespace bench {
namespace {

constexpr int kFrames = 400;
constexpr int kStampBursts = 80;
constexpr int kStampsPerBurst = 1000;
// The most a channel may differ and still be rounding. pixman weighs
// bilinear taps in 7 bits where we use 8 and tints texels before filtering
// rather than after; our brush stamps are resampled once and then shifted,
// which over a thousand overlapping stamps comes to up to 15 from sampling
// each directly, as pixman does.
constexpr int kFrameTolerance = 2;
constexpr int kStampTolerance = 16;

// The operations of one row: the n-th of its repetitions.
using Work = std::function<std::vector<DrawOp>(int n)>;

struct Difference {
    int most = 0;     // the largest difference of a channel
    long pixels = 0;  // pixels with any difference
};

Difference compare(const engine::Image& a, const engine::Image& b) {
    Difference d;
    for (std::size_t k = 0; k < a.pixels.size(); k += 4) {
        int most = 0;
        for (std::size_t c = 0; c < 4; ++c)
            most = std::max(most, std::abs(a.pixels[k + c] - b.pixels[k + c]));
        d.most = std::max(d.most, most);
        d.pixels += most > 0;
    }
    return d;
}

class Pair {
public:
    Pair(std::vector<Row>& rows, bool stampCaching) : rows_(rows), stampCaching_(stampCaching) {}

    // Times `repeats` compositions of `work` both ways onto one surface (as
    // brush stamps pile up in a render target), and adds the row; the
    // pictures compared are the first composition on a clear surface.
    void row(const std::string& what, const Work& work, int repeats, double target, int tolerance) {
        PixmanScene pixman;
        for (int n = 0; n < repeats; ++n) pixman.prepare(work(n));
        // In turns, a twentieth of the repetitions at a time, so that what
        // else the machine does at any moment weighs on both alike; each
        // turn is long enough that only its first composition finds the
        // caches holding the other's pictures.
        const int turn = std::max(1, repeats / 20);
        engine::Canvas oursSurface = surface(), theirsSurface = surface();
        std::vector<double> ours, theirs;
        for (int first = 0; first < repeats; first += turn) {
            const int last = std::min(repeats, first + turn);
            time(work, first, last, oursSurface, nullptr, ours);
            time(work, first, last, theirsSurface, &pixman, theirs);
        }

        // The same pictures once more, to compare.
        engine::Canvas a = surface(), b = surface();
        composeOurs(a, work(0));
        pixman.compose(b.image(), work(0));
        const Difference d = compare(a.image(), b.image());

        Row row = timedRow("pixman", what, "1136x640", ours, target);
        row.reference = median(theirs);
        row.targetOnRatio = true;
        row.note = "pixman's picture differs by at most " + std::to_string(d.most) + " in " +
                   std::to_string(d.pixels) + " pixels";
        if (d.most > tolerance) row.notMeasured = "not the same picture: " + row.note;
        rows_.push_back(row);
    }

private:
    engine::Canvas surface() const {
        engine::Canvas canvas(kWidth, kHeight);
        canvas.setStampCaching(stampCaching_);
        return canvas;
    }

    // Times repetitions [first, last) onto `canvas`, adding to `samples`.
    static void time(const Work& work, int first, int last, engine::Canvas& canvas,
                     PixmanScene* pixman, std::vector<double>& samples) {
        for (int n = first; n < last; ++n) {
            const std::vector<DrawOp> ops = work(n);
            const Clock::time_point start = Clock::now();
            if (pixman) {
                pixman->compose(canvas.image(), ops);
            } else {
                composeOurs(canvas, ops);
            }
            samples.push_back(millisecondsSince(start));
        }
    }

    std::vector<Row>& rows_;
    bool stampCaching_;
};

}  // namespace

void benchReference(std::vector<Row>& rows) {
    const WritingScene scene;
    Pair frames(rows, false);
    frames.row(
        "writing-screen frame", [&](int n) { return scene.frame(n, false); }, kFrames,
        kReferenceRatioTarget, kFrameTolerance);
    frames.row(
        "writing-screen frame under the overlay", [&](int n) { return scene.frame(n, true); },
        kFrames, kReferenceRatioTarget, kFrameTolerance);
    // The ink canvas of a writing screen is a render target.
    Pair stamps(rows, true);
    stamps.row(
        "1000 brush stamps", [&](int n) { return scene.stamps(kStampsPerBurst, unsigned(n) + 1); },
        kStampBursts, kReferenceRatioTarget, kStampTolerance);
    for (const WritingScene::Layer& layer : scene.layers()) {
        frames.row(
            "layer alone: " + layer.what, [&](int) { return layer.ops; }, kFrames,
            layer.halfOfPixman ? kReferenceRatioTarget : kLayerRatioTarget, kFrameTolerance);
    }
}

}  // namespace bench
