#include "bench/WebFrames.h"

#include <fstream>
#include <sstream>

namespace bench {
namespace {

constexpr const char* kNativeCase = "tracing sheet while writing";
constexpr const char* kSize = "1136x640";
constexpr const char* kScalarNotMeasured = "scalar not measured: ";

Row webRow(const std::string& what, const FrameTimes& times, const std::string& notMeasured,
           const std::vector<Row>& rows) {
    Row row;
    if (!times.empty()) row = frameRow("web", "", kSize, times);
    row.targetP99 = row.targetMax = -1;
    row.section = "web";
    row.what = what;
    row.size = kSize;
    row.unit = "ms";
    row.target = kWebRatioTarget;
    row.targetOnRatio = true;
    row.notMeasured = notMeasured;
    if (row.notMeasured.empty() && times.empty()) row.notMeasured = "no frames";
    for (const Row& native : rows) {
        if (native.section == "frame" && native.what == kNativeCase && native.size == kSize) {
            row.reference = native.value;
        }
    }
    if (row.notMeasured.empty() && row.reference <= 0) {
        row.notMeasured = "no native writing frames in this run";
    }
    return row;
}

}  // namespace

WebFrames readWebFrames(const std::string& path) {
    WebFrames web;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "frame" || kind == "scalar-frame") {
            double update = 0, draw = 0, present = 0;
            if (!(words >> update >> draw >> present)) continue;
            if (kind == "scalar-frame") {
                web.scalar.add(update, draw + present);
                continue;
            }
            web.times.add(update, draw + present);
            web.present.push_back(present);
        } else if (line.rfind(kScalarNotMeasured, 0) == 0) {
            web.scalarNotMeasured = line.substr(std::string(kScalarNotMeasured).size());
        } else if (kind == "browser") {
            web.browser = line.substr(kind.size() + 1);
        } else if (line.rfind("not measured: ", 0) == 0) {
            web.notMeasured = line.substr(14);
        }
    }
    if (web.times.empty() && web.notMeasured.empty()) {
        web.notMeasured = "no frames in " + path;
    }
    return web;
}

std::vector<Row> webRows(const WebFrames& web, const std::vector<Row>& rows) {
    std::vector<Row> both{webRow("writing screen frame, headless Chromium vs native", web.times,
                                 web.notMeasured, rows)};
    // Without the page's own frames there is no run of the other module.
    if (web.notMeasured.empty()) {
        both.push_back(webRow("the same, module without WebAssembly SIMD", web.scalar,
                              web.scalarNotMeasured, rows));
    }
    return both;
}

}  // namespace bench
