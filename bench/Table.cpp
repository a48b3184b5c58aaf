/*
 * Turns timing samples into rows and prints rows as a fixed-width table on standard output.
 * frameRow builds on timedRow and adds the split medians and the stricter frame limits. printTable
 * makes one pass, printing each row while it counts the missed and unmeasured ones and remembers
 * the worst frame. A negative number stands for an absent one throughout: its cell is blank, or a
 * dash among the targets.
 */
#include "bench/Table.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bench {

double quantile(std::vector<double> samples, double q) {
    if (samples.empty()) return 0;
    const auto k =
        static_cast<std::size_t>(std::lround(q * static_cast<double>(samples.size() - 1)));
    std::nth_element(samples.begin(), samples.begin() + static_cast<std::ptrdiff_t>(k),
                     samples.end());
    return samples[k];
}

Row frameRow(const std::string& section, const std::string& what, const std::string& size,
             const FrameTimes& times) {
    Row row = timedRow(section, what, size, times.total, kFrameMedianTargetMs);
    // These medians are taken separately, so they need not add up to the row's median total.
    row.update = median(times.update);
    row.draw = median(times.draw);
    row.targetP99 = kFrameP99TargetMs;
    row.targetMax = kFrameMaxTargetMs;
    return row;
}

Row timedRow(const std::string& section, const std::string& what, const std::string& size,
             const std::vector<double>& samplesMs, double targetMs) {
    Row row;
    row.section = section;
    row.what = what;
    row.size = size;
    row.value = median(samplesMs);
    // Without samples p99 and max keep their -1 and print blank; max_element would otherwise hand
    // back an end iterator to dereference.
    if (!samplesMs.empty()) {
        row.p99 = quantile(samplesMs, 0.99);
        row.max = *std::max_element(samplesMs.begin(), samplesMs.end());
    }
    row.unit = "ms";
    row.target = targetMs;
    row.samples = static_cast<int>(samplesMs.size());
    return row;
}

namespace {

// Every column is a string, so the heading shares the format with the rows and an absent number
// can be left empty.
constexpr const char* kColumns = "%-9s %-60s %-9s %7s %7s %8s %8s %8s %-9s %-16s %8s %6s %6s  %s";

std::string number(double v, int decimals = 3) {
    if (v < 0) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

// A frame row reads "<=1/2/8 ms", a construction row "<=50/-/50 ms" as it has no p99 limit, and a
// ratio row just "ratio<=2.5". Whole limits lose their decimals, and those under 0.1 get two.
std::string targetText(const Row& row) {
    const auto bound = [](double v) {
        return v < 0 ? std::string("-") : number(v, v == std::floor(v) ? 0 : v < 0.1 ? 2 : 1);
    };
    std::string text = row.targetOnRatio ? "ratio<=" : "<=";
    text += row.targetOnRatio ? number(row.target, 1) : bound(row.target);
    if (row.targetOnRatio) return text;
    if (row.targetP99 >= 0 || row.targetMax >= 0) {
        text += '/';
        text += bound(row.targetP99);
        text += '/';
        text += bound(row.targetMax);
    }
    text += ' ';
    text += row.unit;
    return text;
}

std::string verdict(const Row& row) {
    if (row.met()) return "ok";
    std::string text = "MISSED";
    const char* separator = " ";
    for (const auto& [met, what] :
         {std::pair{row.medianMet(), "median"}, std::pair{row.p99Met(), "p99"},
          std::pair{row.maxMet(), "max"}}) {
        if (met) continue;
        text += separator;
        text += what;
        separator = ",";
    }
    return text;
}

void printRow(const Row& row) {
    if (!row.measured()) {
        std::printf("%-9s %-60s %-9s not measured: %s\n", row.section.c_str(), row.what.c_str(),
                    row.size.c_str(), row.notMeasured.c_str());
        return;
    }
    const int decimals = row.unit == "ms" ? 3 : row.unit == "MB" ? 1 : 0;
    // The temporary strings behind these c_str() calls live until printf returns. The arguments
    // must keep the order of kColumns.
    std::printf(kColumns, row.section.c_str(), row.what.c_str(), row.size.c_str(),
                number(row.update).c_str(), number(row.draw).c_str(),
                number(row.value, decimals).c_str(), number(row.p99, decimals).c_str(),
                number(row.max, decimals).c_str(), row.unit.c_str(), targetText(row).c_str(),
                number(row.reference).c_str(), number(row.ratio(), 2).c_str(),
                row.samples ? std::to_string(row.samples).c_str() : "", verdict(row).c_str());
    if (!row.note.empty()) std::printf("  (%s)", row.note.c_str());
    std::printf("\n");
}

}  // namespace

void printTable(const std::vector<Row>& rows, const std::string& heading) {
    std::printf("%s\n", heading.c_str());
    std::printf(kColumns, "section", "case", "size", "update", "draw", "median", "p99", "max",
                "unit", "target", "ref", "ratio", "n", "verdict");
    std::printf("\n");
    const Row* worst = nullptr;
    int missed = 0, unmeasured = 0;
    for (const Row& row : rows) {
        printRow(row);
        unmeasured += !row.measured();
        missed += row.measured() && !row.met();
        // The strict comparison keeps the earliest of equally bad frames.
        if (row.section == "frame" && row.measured() && (!worst || row.max > worst->max)) {
            worst = &row;
        }
    }
    if (worst) {
        // A copy, since the rows are const and only the section label changes; this repeat is not
        // counted again.
        Row last = *worst;
        last.section = "worst";
        printRow(last);
    }
    std::printf("%d of %zu rows missed a target", missed, rows.size());
    if (unmeasured) std::printf(", %d not measured", unmeasured);
    std::printf("\n");
}

}  // namespace bench
