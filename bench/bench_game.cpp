// The game's performance in one table: the frame cost of every screen and
// transition at both design sizes, the finger work of the writing screens
// and the puzzle, start-up and screen construction, a full playthrough in a
// fresh process (every frame timed, each screen's first visit, peak memory
// and the texture cache after each scene change), the
// compositor against pixman, and the writing frame of the web build against
// the native one timed in turns with it (from --web-frames=<file>, which
// bench/web/web_bench.mjs writes), and the web page's first visit over throttled networks (from
// --first-visit=<file>, bench/web/first_visit.mjs), and the desktop program
// on a virtual display without a GPU. Run on one core
// (scripts/bench.sh pins it).
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "bench/BookRecorder.h"
#include "bench/DesktopFrames.h"
#include "bench/FirstVisit.h"
#include "bench/NativeWriting.h"
#include "bench/Playthrough.h"
#include "bench/Reference.h"
#include "bench/ScreenBench.h"
#include "bench/StartUp.h"
#include "bench/WebFrames.h"
#include "engine/core/Log.h"

namespace {

// Error lines are kept for the end; the pieces' debug lines are dropped.
std::set<std::string>& errorLines() {
    static std::set<std::string> lines;
    return lines;
}

void keepErrorsOnly() {
    engine::log::setSink(
        [](engine::log::Level level, std::string_view subsystem, std::string_view message) {
            if (level == engine::log::Level::Error) {
                errorLines().insert(std::string(subsystem) + ": " + std::string(message));
            }
        });
}

// The 1-minute load average, from /proc/loadavg.
std::string machineLoad() {
    std::ifstream in("/proc/loadavg");
    std::string load;
    in >> load;
    return load.empty() ? "unknown" : load;
}

}  // namespace

int main(int argc, char** argv) {
    keepErrorsOnly();
    if (argc == 3 && std::string(argv[1]) == bench::kPlaythroughFlag) {
        return bench::playThrough(argv[2]);
    }
    if (argc == 2 && std::string(argv[1]) == bench::kNativeWritingFlag) {
        return bench::writeOnRequest();
    }
    // Naming sections ("playthrough", "start-up", "screens", "pixman", "book",
    // "desktop", "web", "web-load") runs only those, for profiling one of them.
    constexpr std::string_view kWebFlag = "--web-frames=";
    constexpr std::string_view kFirstVisitFlag = "--first-visit=";
    std::set<std::string> chosen;
    std::string webFrames;
    std::string firstVisit;
    for (int i = 1; i < argc; ++i) {
        const std::string argument = argv[i];
        if (argument.rfind(kWebFlag, 0) == 0) {
            webFrames = argument.substr(kWebFlag.size());
        } else if (argument.rfind(kFirstVisitFlag, 0) == 0) {
            firstVisit = argument.substr(kFirstVisitFlag.size());
        } else {
            chosen.insert(argument);
        }
    }
    auto runs = [&](const char* section) { return chosen.empty() || chosen.count(section); };
    constexpr engine::DeviceProfile kProfiles[] = {engine::DeviceProfile::Android,
                                                   engine::DeviceProfile::iPad};
    // Other work on the machine slows every row alike; the load says how much.
    const std::string loadAtStart = machineLoad();
    std::vector<bench::Row> rows;
    if (runs("playthrough")) {
        for (const char* profile : {"android", "ipad"}) {
            bench::benchPlaythrough("/proc/self/exe", profile, rows);
        }
    }
    if (runs("start-up")) {
        for (engine::DeviceProfile profile : kProfiles) bench::benchStartUp(profile, rows);
    }
    if (runs("screens")) {
        for (engine::DeviceProfile profile : kProfiles) bench::benchScreens(profile, rows);
    }
    if (runs("pixman")) bench::benchReference(rows);
    if (runs("book")) bench::benchBookRecorder(rows);
    if (runs("desktop")) bench::benchDesktop(rows);
    bench::WebFrames web;
    if (!webFrames.empty() && runs("web")) {
        web = bench::readWebFrames(webFrames);
        for (const bench::Row& row : bench::webRows(web)) rows.push_back(row);
    }
    if (!firstVisit.empty() && runs("web-load")) {
        for (bench::Row& row : bench::readFirstVisit(firstVisit)) rows.push_back(row);
    }
    bench::printTable(rows,
                      "Bimo performance (release build; times in ms over many frames or runs; "
                      "a target a/b/c bounds the median, the 99th percentile and the worst; "
                      "playthru, first and memory rows from a playthrough process of their "
                      "own; ref is pixman's median, or for the web rows the native frame's, "
                      "one every 60th of a second as on the page; "
                      "1-minute machine load at the start " +
                          loadAtStart + ")");
    if (!web.present.empty()) {
        std::printf(
            "web: %s; the frame put onto the page's canvas, %.3f ms (median), is in the "
            "web row's draw\n",
            web.browser.c_str(), bench::median(web.present));
    }
    for (const std::string& line : errorLines()) std::printf("logged: %s\n", line.c_str());
    return 0;
}
