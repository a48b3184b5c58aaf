#pragma once
// The first-visit rows: the built page's whole size as a browser receives
// it, and the transfer and the time to the first frame of a first visit in
// Chromium over throttled networks, as bench/web/first_visit.mjs measured
// them.
#include <string>
#include <vector>

#include "bench/Table.h"

namespace bench {

// The script's result file: "row<TAB>case<TAB>value<TAB>unit<TAB>target"
// lines, or one "not measured: <reason>" line. A missing or empty file is
// one row not measured.
std::vector<Row> readFirstVisit(const std::string& path);

}  // namespace bench
