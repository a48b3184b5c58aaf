// assetgen [--content DIR] --out DIR [--only NAME...]: writes the resource
// tree from content/ (or DIR). Output is deterministic: the same inputs give
// byte-identical files. --print-character-table, --character-table FILE and
// --worksheets DIR write the game's character table and the worksheets from
// the same lists instead.
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <exception>
#include <string>

#include "Generator.h"
#include "audio/Narrations.h"
#include "sheet/CharacterTableSource.h"
#include "worksheets/Worksheets.h"

// Options are acted on from left to right. The table, timing and worksheet modes return from
// inside the loop, so --content affects them only when it comes first. Exit status is 2 for bad
// usage and 1 when a generator threw.
int main(int argc, char** argv) {
    assetgen::Context context;
    context.source = BIMO_SOURCE_DIR;
    std::vector<std::string> only;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        // An option that needs a value but stands last fails this bounds test and falls through to
        // the usage branch.
        if (arg == "--out" && i + 1 < argc) {
            context.out = argv[++i];
        } else if (arg == "--content" && i + 1 < argc) {
            context.contentDir = argv[++i];
        } else if (arg == "--only" && i + 1 < argc) {
            only.push_back(argv[++i]);
        } else if (arg == "--print-character-table") {
            return assetgen::printCharacterTable(context);
        } else if (arg == "--print-narration-timing") {
            return assetgen::printNarrationTiming(context);
        } else if (arg == "--character-table" && i + 1 < argc) {
            return assetgen::writeCharacterTable(context, argv[++i]);
        } else if (arg == "--worksheets" && i + 1 < argc) {
            return assetgen::writeWorksheets(context, argv[++i]);
        } else {
            std::fprintf(stderr,
                         "usage: assetgen [--content DIR] --out DIR [--only GENERATOR]... | "
                         "--print-character-table | --character-table FILE | "
                         "--print-narration-timing | --worksheets DIR\n");
            return 2;
        }
    }
    if (context.out.empty()) {
        std::fprintf(stderr, "assetgen: --out DIR is required\n");
        return 2;
    }
    auto& generators = assetgen::registry();
    // Generators register through static objects in separate source files, whose initialisation
    // order the language leaves open; sorting by name fixes the run order.
    std::sort(generators.begin(), generators.end(),
              [](const auto& a, const auto& b) { return a.name < b.name; });
    int failures = 0;
    for (const auto& generator : generators) {
        // An empty list selects every generator; otherwise the name must match exactly.
        if (!only.empty() && std::find(only.begin(), only.end(), generator.name) == only.end())
            continue;
        const auto start = std::chrono::steady_clock::now();
        try {
            generator.run(context);
        } catch (const std::exception& e) {
            // A throw ends only this generator: the remaining ones still run, and pictures it had
            // already saved stay on disk.
            std::fprintf(stderr, "assetgen: %s: %s\n", generator.name.c_str(), e.what());
            ++failures;
            continue;
        }
        const double seconds =
            std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        std::printf("assetgen: %-20s %.1f s\n", generator.name.c_str(), seconds);
    }
    // The count is reduced to 1 because POSIX keeps only the low eight bits of an exit status, so
    // 256 failures would read as success.
    return failures ? 1 : 0;
}
