// The game's performance in one table: the frame cost of every screen and
// transition at both design sizes, the finger work of the writing screens
// and the puzzle, start-up and screen construction, peak memory over a full
// playthrough with the texture cache after each scene change, and the
// compositor against pixman. Run on one core (scripts/bench.sh pins it).
#include <cstdio>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "bench/Playthrough.h"
#include "bench/Reference.h"
#include "bench/ScreenBench.h"
#include "bench/StartUp.h"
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
    // Naming sections ("memory", "start-up", "screens", "pixman") runs only
    // those, for profiling one of them.
    const std::set<std::string> chosen(argv + 1, argv + argc);
    auto runs = [&](const char* section) { return chosen.empty() || chosen.count(section); };
    constexpr engine::DeviceProfile kProfiles[] = {engine::DeviceProfile::Android,
                                                   engine::DeviceProfile::iPad};
    // Other work on the machine slows every row alike; the load says how much.
    const std::string loadAtStart = machineLoad();
    std::vector<bench::Row> rows;
    if (runs("memory")) {
        for (const char* profile : {"android", "ipad"}) {
            bench::benchMemory("/proc/self/exe", profile, rows);
        }
    }
    if (runs("start-up")) {
        for (engine::DeviceProfile profile : kProfiles) bench::benchStartUp(profile, rows);
    }
    if (runs("screens")) {
        for (engine::DeviceProfile profile : kProfiles) bench::benchScreens(profile, rows);
    }
    if (runs("pixman")) bench::benchReference(rows);
    bench::printTable(rows,
                      "Bimo performance (release build; times in ms are medians over many "
                      "frames or runs; memory rows from a playthrough process of their "
                      "own; 1-minute machine load at the start " +
                          loadAtStart + ")");
    for (const std::string& line : errorLines()) std::printf("logged: %s\n", line.c_str());
    return 0;
}
