// The compositor against pixman on the writing screen: a whole frame, the
// frame under the dimming overlay, and 1,000 brush stamps. Prints each pair's
// times and their ratio after the usual table.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <map>
#include <string>

#include "bench/PixmanCompositor.h"
#include "bench/WritingScene.h"

namespace {

const bench::WritingScene& scene() {
    static const bench::WritingScene s;
    return s;
}

void frame(benchmark::State& state, bool pixman, bool overlay) {
    engine::Canvas canvas(bench::kWidth, bench::kHeight);
    int index = 0;
    for (auto _ : state) {
        const auto ops = scene().frame(index++, overlay);
        if (pixman) {
            bench::composePixman(canvas.image(), ops);
        } else {
            bench::composeOurs(canvas, ops);
        }
        benchmark::DoNotOptimize(canvas.image().pixels.data());
    }
}

void stamps(benchmark::State& state, bool pixman) {
    // The ink canvas of a writing screen is a render target.
    engine::Canvas canvas(bench::kWidth, bench::kHeight);
    canvas.setStampCaching(true);
    unsigned seed = 1;
    for (auto _ : state) {
        state.PauseTiming();
        const auto ops = scene().stamps(1000, seed++);
        state.ResumeTiming();
        if (pixman) {
            bench::composePixman(canvas.image(), ops);
        } else {
            bench::composeOurs(canvas, ops);
        }
        benchmark::DoNotOptimize(canvas.image().pixels.data());
    }
}

BENCHMARK_CAPTURE(frame, ours, false, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, pixman, true, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, ours_overlay, false, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(frame, pixman_overlay, true, true)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stamps, ours_1000, false)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(stamps, pixman_1000, true)->Unit(benchmark::kMillisecond);

// Remembers each run's time so the pairs can be compared at the end.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    void ReportRuns(const std::vector<Run>& runs) override {
        ConsoleReporter::ReportRuns(runs);
        // With repetitions, the median stands for the benchmark.
        for (const Run& run : runs) {
            std::string name = run.benchmark_name();
            if (run.run_type == Run::RT_Aggregate) {
                if (run.aggregate_name != "median") continue;
                name.resize(name.size() - std::string("_median").size());
            }
            times_[name] = run.GetAdjustedRealTime();
        }
    }
    void Finalize() override {
        ConsoleReporter::Finalize();
        const char* pairs[][3] = {
            {"frame", "frame/ours", "frame/pixman"},
            {"frame with overlay", "frame/ours_overlay", "frame/pixman_overlay"},
            {"1000 stamps", "stamps/ours_1000", "stamps/pixman_1000"}};
        for (const auto& pair : pairs) {
            if (!times_.count(pair[1]) || !times_.count(pair[2])) continue;
            const double ours = times_[pair[1]], theirs = times_[pair[2]];
            std::printf("%-20s ours %8.3f ms   pixman %8.3f ms   ours/pixman %.2f\n", pair[0], ours,
                        theirs, ours / theirs);
        }
    }

private:
    std::map<std::string, double> times_;
};

}  // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return 0;
}
