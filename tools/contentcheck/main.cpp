// check-content: writes every character of every list (the tracing sheet and
// each calligraphy style) in the headless game along its stroke centre lines,
// at several steady speeds and with a steady offset, as a careful child
// would; prints what each earned and exits 1 when such a child fails one.
//
//     check-content --resources DIR [--lists tracing,yan,...] [--speeds 300,600,...]
//
// The game checked is the one this program was built with: its character
// table and the resource tree come from the same content/ (make
// check-content builds both first).
#include <cstdio>
#include <exception>
#include <sstream>
#include <string>
#include <vector>

#include "ContentLines.h"
#include "Verdict.h"
#include "engine/runtime/Director.h"
#include "hosts/headless/GameLaunch.h"

namespace {

using namespace contentcheck;
using hosts::headless::HeadlessHost;

constexpr const char* kUsage =
    "usage: check-content --resources DIR [--lists tracing,yan,...] [--speeds 300,600,...]\n";

struct Options {
    std::string resources;
    std::vector<std::string> lists;  // empty: all
    std::vector<float> speeds{300, 600, 1000, 1500};
};

std::vector<std::string> commaSeparated(const std::string& text) {
    std::vector<std::string> out;
    std::stringstream in(text);
    for (std::string item; std::getline(in, item, ',');)
        if (!item.empty()) out.push_back(item);
    return out;
}

bool parseOptions(int argc, char** argv, Options& options) {
    for (int i = 1; i + 1 < argc; i += 2) {
        const std::string flag = argv[i], value = argv[i + 1];
        if (flag == "--resources") {
            options.resources = value;
        } else if (flag == "--lists") {
            options.lists = commaSeparated(value);
        } else if (flag == "--speeds") {
            options.speeds.clear();
            for (const std::string& speed : commaSeparated(value))
                options.speeds.push_back(std::stof(speed));
        } else {
            return false;
        }
    }
    return argc % 2 == 1 && !options.resources.empty() && !options.speeds.empty();
}

bool wanted(const Options& options, const std::string& list) {
    if (options.lists.empty()) return true;
    for (const std::string& name : options.lists)
        if (name == list) return true;
    return false;
}

// One sheet written from launch to the score screen; a grade per character.
std::vector<std::string> writeList(const std::string& resources, const PracticeList& list,
                                   const WritingRun& run) {
    HeadlessHost host(engine::DeviceProfile::Android,
                      hosts::headless::surfaceFor(engine::DeviceProfile::Android));
    if (!hosts::headless::launchGame(host, resources) ||
        !hosts::headless::openPractice(host, list.button))
        return {};
    return hosts::headless::writeSheet(
        host,
        [&](int index) {
            return index < static_cast<int>(list.characters.size())
                       ? list.characters[static_cast<std::size_t>(index)].lines
                       : hosts::headless::CharacterLines{};
        },
        run.writing);
}

}  // namespace

int main(int argc, char** argv) {
    Options options;
    try {
        if (!parseOptions(argc, argv, options)) {
            std::fputs(kUsage, stderr);
            return 2;
        }
    } catch (const std::exception&) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    assetgen::Context context;
    context.source = BIMO_SOURCE_DIR;
    const std::vector<WritingRun> runs = writingRuns(options.speeds);
    // The practice screens are laid out on the Android design size.
    const engine::Size win{1136, 640};
    std::vector<PracticeList> lists;
    try {
        lists = loadPracticeLists(context, win);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "check-content: %s\n", e.what());
        return 1;
    }
    std::vector<ListResult> results;
    for (const PracticeList& list : lists) {
        if (!wanted(options, list.name)) continue;
        ListResult result{&list, {}};
        for (const WritingRun& run : runs)
            result.grades.push_back(writeList(options.resources, list, run));
        std::fputs(resultTable(result, runs).c_str(), stdout);
        std::fflush(stdout);
        results.push_back(std::move(result));
    }
    const std::vector<std::string> failures = carefulFailures(results, runs);
    for (const std::string& failure : failures)
        std::fprintf(stderr, "check-content: %s\n", failure.c_str());
    if (results.empty()) {
        std::fputs("check-content: no list was written\n", stderr);
        return 2;
    }
    std::printf("check-content: %zu lists, %s\n", results.size(),
                failures.empty() ? "a careful child passes every character"
                                 : "a careful child fails some characters");
    return failures.empty() ? 0 : 1;
}
