// bimo-headless: runs the game without a window through a script of steps,
// writing screenshots and scene dumps. Usage in README.md beside this file.
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "hosts/headless/GameLaunch.h"
#include "hosts/headless/HeadlessHost.h"
#include "hosts/headless/cli/Script.h"

namespace {

using engine::DeviceProfile;

constexpr const char* kUsage =
    "usage: bimo-headless --profile android|iphone|ipad --resources DIR --script FILE --out DIR\n";

// An empty string means the option was not given; the profile stays Android when no --profile is
// passed.
struct Options {
    DeviceProfile profile = DeviceProfile::Android;
    std::string resources, script, out;
};

// Reads the arguments as flag and value pairs, so `i` moves by two; a flag given twice keeps its
// last value. False makes main print the usage text, after the specific message if there was one.
bool parseOptions(int argc, char** argv, Options& options) {
    static const std::map<std::string, DeviceProfile> kProfiles{
        {"android", DeviceProfile::Android},
        {"iphone", DeviceProfile::iPhone},
        {"ipad", DeviceProfile::iPad},
    };
    for (int i = 1; i < argc; i += 2) {
        const std::string flag = argv[i];
        // Only a flag at the very end can lack its value. Elsewhere the next argument is taken as
        // the value, even if it looks like a flag.
        if (i + 1 >= argc) {
            std::fprintf(stderr, "bimo-headless: %s needs a value\n", flag.c_str());
            return false;
        }
        const std::string value = argv[i + 1];
        if (flag == "--profile") {
            const auto it = kProfiles.find(value);
            if (it == kProfiles.end()) {
                std::fprintf(stderr, "bimo-headless: unknown profile '%s'\n", value.c_str());
                return false;
            }
            options.profile = it->second;
        } else if (flag == "--resources") {
            options.resources = value;
        } else if (flag == "--script") {
            options.script = value;
        } else if (flag == "--out") {
            options.out = value;
        } else {
            std::fprintf(stderr, "bimo-headless: unknown option '%s'\n", flag.c_str());
            return false;
        }
    }
    // No message is printed for a missing option; the usage text is the whole answer. An option
    // passed with an empty value counts as missing.
    return !options.resources.empty() && !options.script.empty() && !options.out.empty();
}

}  // namespace

// Exits with 2 when the arguments or the script are at fault, 1 when the output folder, the launch
// or a step fails, and 0 when the script ran to its end. The script is parsed before the folder is
// made and the game started, so a typo leaves nothing behind.
int main(int argc, char** argv) {
    Options options;
    if (!parseOptions(argc, argv, options)) {
        std::fputs(kUsage, stderr);
        return 2;
    }
    std::string text, error;
    if (!hosts::headless::readScriptFile(options.script, text, error)) {
        std::fprintf(stderr, "bimo-headless: %s\n", error.c_str());
        return 2;
    }
    std::vector<hosts::headless::ScriptLine> steps;
    // Only the file name goes into messages: "scripts/tour.txt" is reported as "tour.txt:7: ...".
    const std::string name = std::filesystem::path(options.script).filename().string();
    if (!hosts::headless::parseScript(text, name, steps, error)) {
        std::fprintf(stderr, "bimo-headless: %s\n", error.c_str());
        return 2;
    }
    std::error_code made;
    // The error code is checked and not the return value, which is false also when the folder
    // already exists.
    std::filesystem::create_directories(options.out, made);
    if (made) {
        std::fprintf(stderr, "bimo-headless: cannot create '%s': %s\n", options.out.c_str(),
                     made.message().c_str());
        return 1;
    }

    // The host and its surface are made from the same profile, so that the two match.
    hosts::headless::HeadlessHost host(options.profile,
                                       hosts::headless::surfaceFor(options.profile));
    if (!hosts::headless::launchGame(host, options.resources)) return 1;
    if (!hosts::headless::runScript(host, steps, name, options.out, error)) {
        std::fprintf(stderr, "bimo-headless: %s\n", error.c_str());
        return 1;
    }
    // The first number counts steps, not script lines: blanks and comments are left out.
    std::printf("bimo-headless: %zu steps, %llu frames; output in %s\n", steps.size(),
                static_cast<unsigned long long>(host.frameCount()), options.out.c_str());
    return 0;
}
