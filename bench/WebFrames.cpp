/*
 * Reads a text file of frame timings, one record to a line, and turns it into table rows that set
 * the web build's median frame against the native one. The reader sorts records into two runs by a
 * prefix on their first word, and each run then becomes a row. Turn numbers travel beside the
 * times so that web and native frames of the same turn can be compared. A run without frames
 * carries its reason through to the row instead of a reading.
 */
#include "bench/WebFrames.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <map>
#include <sstream>

namespace bench {
namespace {

constexpr const char* kSize = "1136x640";
constexpr const char* kNotMeasured = "not measured: ";
constexpr const char* kScalarNotMeasured = "scalar not measured: ";

// The median of each turn's frames.
std::map<int, double> turnMedians(const FrameTimes& times, const std::vector<int>& turns) {
    std::map<int, std::vector<double>> byTurn;
    // Relies on turns having an entry for each frame; the reader keeps this by appending to both
    // together.
    for (std::size_t i = 0; i < times.total.size(); ++i) byTurn[turns[i]].push_back(times.total[i]);
    std::map<int, double> medians;
    for (const auto& [turn, totals] : byTurn) medians[turn] = median(totals);
    return medians;
}

// How far the ratio swings from turn to turn: "ratio 2.1-2.6 over 7 turns".
std::string turnSpread(const WebRun& run) {
    const std::map<int, double> web = turnMedians(run.web, run.webTurn);
    const std::map<int, double> native = turnMedians(run.native, run.nativeTurn);
    std::vector<double> ratios;
    for (const auto& [turn, ms] : web) {
        const auto found = native.find(turn);
        // Turns seen on one side only are left out, as is a native median of zero, which cannot be
        // divided by. Web medians of 2.1 and 2.6 ms against 1 ms give "ratio 2.10-2.60 over 2
        // turns".
        if (found != native.end() && found->second > 0) ratios.push_back(ms / found->second);
    }
    if (ratios.empty()) return "";
    const auto [low, high] = std::minmax_element(ratios.begin(), ratios.end());
    char text[64];
    std::snprintf(text, sizeof text, "ratio %.2f-%.2f over %zu turns", *low, *high, ratios.size());
    return text;
}

Row webRow(const std::string& what, const WebRun& run) {
    Row row;
    if (!run.web.empty()) row = frameRow("web", "", kSize, run.web);
    // Drops the frame limits that frameRow set: a web row is judged on its ratio alone.
    row.targetP99 = row.targetMax = -1;
    row.section = "web";
    row.what = what;
    row.size = kSize;
    row.unit = "ms";
    row.target = kWebRatioTarget;
    row.targetOnRatio = true;
    // The first reason found wins: the file's own, then missing web frames, then missing native
    // ones.
    row.notMeasured = run.notMeasured;
    if (row.notMeasured.empty() && run.web.empty()) row.notMeasured = "no frames";
    if (row.notMeasured.empty() && run.native.empty()) row.notMeasured = "no native frames";
    if (row.notMeasured.empty()) {
        row.reference = median(run.native.total);
        row.note = turnSpread(run);
    }
    return row;
}

}  // namespace

WebFrames readWebFrames(const std::string& path) {
    WebFrames frames;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        // Only the hyphenated prefix counts, so "scalar-frame" becomes "frame" in the scalar run,
        // while a "scalar not measured: " line keeps its first word and is matched whole further
        // down.
        const bool scalar = kind.rfind("scalar-", 0) == 0;
        WebRun& run = scalar ? frames.scalar : frames.simd;
        if (scalar) kind = kind.substr(7);
        int turn = 0;
        double update = 0, draw = 0, present = 0;
        // The numbers are read within the condition, so a line with one missing or malformed adds
        // nothing. "frame 3 0.4 1.1 0.3" records turn 3 with update 0.4 and drawing 1.4.
        if (kind == "frame" && words >> turn >> update >> draw >> present) {
            run.web.add(update, draw + present);
            run.webTurn.push_back(turn);
            if (!scalar) frames.present.push_back(present);
        } else if (kind == "native" && words >> turn >> update >> draw) {
            run.native.add(update, draw);
            run.nativeTurn.push_back(turn);
        } else if (line.rfind(kScalarNotMeasured, 0) == 0) {
            frames.scalar.notMeasured = line.substr(std::string(kScalarNotMeasured).size());
        } else if (line.rfind(kNotMeasured, 0) == 0) {
            frames.simd.notMeasured = line.substr(std::string(kNotMeasured).size());
        } else if (kind == "browser") {
            frames.browser = line.substr(kind.size() + 1);
        }
    }
    // A file that cannot be opened yields no lines and ends up here too; a reason already read is
    // kept.
    if (frames.simd.web.empty() && frames.simd.notMeasured.empty()) {
        frames.simd.notMeasured = "no frames in " + path;
    }
    return frames;
}

std::vector<Row> webRows(const WebFrames& web) {
    std::vector<Row> both{
        webRow("writing screen frame, headless Chromium vs native in turns", web.simd)};
    // Without the page's own frames there is no run of the other module.
    if (web.simd.notMeasured.empty()) {
        both.push_back(webRow("the same, module without WebAssembly SIMD", web.scalar));
    }
    return both;
}

}  // namespace bench
