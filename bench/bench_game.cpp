// The game's performance in one table: the frame cost of every screen and
// transition at both design sizes, the finger work of the writing screens
// and the puzzle, start-up and screen construction, peak memory over a full
// playthrough with the texture cache after each scene change, and the
// compositor against pixman. Run on one core (scripts/bench.sh pins it).
#include <cstdio>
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

}  // namespace

int main(int argc, char** argv) {
    keepErrorsOnly();
    if (argc == 3 && std::string(argv[1]) == bench::kPlaythroughFlag) {
        return bench::playThrough(argv[2]);
    }
    std::vector<bench::Row> rows;
    for (const char* profile : {"android", "ipad"}) {
        bench::benchMemory("/proc/self/exe", profile, rows);
    }
    for (engine::DeviceProfile profile :
         {engine::DeviceProfile::Android, engine::DeviceProfile::iPad}) {
        bench::benchStartUp(profile, rows);
    }
    for (engine::DeviceProfile profile :
         {engine::DeviceProfile::Android, engine::DeviceProfile::iPad}) {
        bench::benchScreens(profile, rows);
    }
    bench::benchReference(rows);
    bench::printTable(rows,
                      "Bimo performance (release build; times in ms are medians over many "
                      "frames or runs; memory rows from a playthrough process of their own)");
    for (const std::string& line : errorLines()) std::printf("logged: %s\n", line.c_str());
    return 0;
}
