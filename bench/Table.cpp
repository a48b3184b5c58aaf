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
             const FrameTimes& times, double targetMs) {
    Row row = timedRow(section, what, size, times.total, targetMs);
    row.update = median(times.update);
    row.draw = median(times.draw);
    return row;
}

Row timedRow(const std::string& section, const std::string& what, const std::string& size,
             const std::vector<double>& samplesMs, double targetMs) {
    Row row;
    row.section = section;
    row.what = what;
    row.size = size;
    row.value = median(samplesMs);
    row.upper = quantile(samplesMs, 0.9);
    row.unit = "ms";
    row.target = targetMs;
    row.samples = static_cast<int>(samplesMs.size());
    return row;
}

namespace {

std::string number(double v, int decimals = 3) {
    if (v < 0) return "";
    char text[32];
    std::snprintf(text, sizeof text, "%.*f", decimals, v);
    return text;
}

void printRow(const Row& row) {
    if (!row.measured()) {
        std::printf("%-9s %-52s %-9s not measured: %s\n", row.section.c_str(), row.what.c_str(),
                    row.size.c_str(), row.notMeasured.c_str());
        return;
    }
    const int decimals = row.unit == "ms" ? 3 : row.unit == "MB" ? 1 : 0;
    const int targetDecimals = row.target == std::floor(row.target) ? 0 : 1;
    const std::string target = row.targetOnRatio
                                   ? "ratio<=" + number(row.target, 1)
                                   : "<=" + number(row.target, targetDecimals) + " " + row.unit;
    std::printf(
        "%-9s %-52s %-9s %7s %7s %9s %9s %-9s %-13s %8s %6s %6s  %s\n", row.section.c_str(),
        row.what.c_str(), row.size.c_str(), number(row.update).c_str(), number(row.draw).c_str(),
        number(row.value, decimals).c_str(), number(row.upper, decimals).c_str(), row.unit.c_str(),
        target.c_str(), number(row.reference).c_str(), number(row.ratio(), 2).c_str(),
        row.samples ? std::to_string(row.samples).c_str() : "", row.met() ? "ok" : "MISSED");
}

}  // namespace

void printTable(const std::vector<Row>& rows, const std::string& heading) {
    std::printf("%s\n", heading.c_str());
    std::printf("%-9s %-52s %-9s %7s %7s %9s %9s %-9s %-13s %8s %6s %6s  %s\n", "section", "case",
                "size", "update", "draw", "median", "p90", "unit", "target", "ref", "ratio", "n",
                "verdict");
    const Row* worst = nullptr;
    int missed = 0, unmeasured = 0;
    for (const Row& row : rows) {
        printRow(row);
        unmeasured += !row.measured();
        missed += row.measured() && !row.met();
        if (row.section == "frame" && (!worst || row.value > worst->value)) worst = &row;
    }
    if (worst) {
        Row last = *worst;
        last.section = "worst";
        printRow(last);
    }
    std::printf("%d of %zu targets missed", missed, rows.size());
    if (unmeasured) std::printf(", %d not measured", unmeasured);
    std::printf("\n");
}

}  // namespace bench
