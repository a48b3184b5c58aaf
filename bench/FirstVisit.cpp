/*
 * Turns the tab-separated result file of the first-visit script into table rows. Lines that don't
 * parse are passed over, while a "not measured" line discards the rows read so far and becomes the
 * only one.
 */
#include "bench/FirstVisit.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace bench {
namespace {

constexpr const char* kSection = "web-load";

Row notMeasured(const std::string& why) {
    Row row;
    row.section = kSection;
    row.what = "first visit";
    row.notMeasured = why;
    return row;
}

}  // namespace

std::vector<Row> readFirstVisit(const std::string& path) {
    std::vector<Row> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        // rfind at position 0 tests only the start of the line; 14 is the length of the prefix, so
        // the reason alone is kept.
        if (line.rfind("not measured: ", 0) == 0) return {notMeasured(line.substr(14))};
        std::istringstream fields(line);
        std::string kind, value, target;
        Row row;
        row.section = kSection;
        if (!std::getline(fields, kind, '\t') || kind != "row" ||
            !std::getline(fields, row.what, '\t') || !std::getline(fields, value, '\t') ||
            !std::getline(fields, row.unit, '\t') || !std::getline(fields, target, '\t')) {
            continue;
        }
        char* end = nullptr;
        row.value = std::strtod(value.c_str(), &end);
        // strtod leaves `end` at the start when it finds no number, which tells an unreadable
        // field from a real 0.
        if (end == value.c_str()) continue;
        row.target = std::strtod(target.c_str(), &end);
        if (end == target.c_str()) continue;
        row.samples = 1;
        rows.push_back(row);
    }
    if (rows.empty()) rows.push_back(notMeasured("no rows in " + path));
    return rows;
}

}  // namespace bench
