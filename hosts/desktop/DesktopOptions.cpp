/*
 * Reads the arguments in one pass from left to right, then fills in what was not given. The small
 * parsers only accept or refuse a value; parseDesktopOptions words the error. Options are written
 * as they are met, so a repeated flag keeps its last value, and a false return can leave some
 * already changed.
 */
#include "hosts/desktop/DesktopOptions.h"

#include <charconv>
#include <map>

namespace hosts::desktop {
namespace {

// Below this a window cannot show a button one can hit; above it no screen
// exists.
constexpr int kMinWindowSide = 64;
constexpr int kMaxWindowSide = 16384;

bool parseProfile(const std::string& value, engine::DeviceProfile& profile) {
    static const std::map<std::string, engine::DeviceProfile> kProfiles{
        {"android", engine::DeviceProfile::Android},
        {"iphone", engine::DeviceProfile::iPhone},
        {"ipad", engine::DeviceProfile::iPad},
    };
    const auto it = kProfiles.find(value);
    if (it == kProfiles.end()) return false;
    profile = it->second;
    return true;
}

// The whole text must be one decimal number: "800px" stops before the end, and an empty or
// overflowing one is an error from from_chars. `side` may hold a refused number afterwards, such
// as 12.
bool parseSide(std::string_view text, int& side) {
    const char* end = text.data() + text.size();
    const auto [stop, fault] = std::from_chars(text.data(), end, side);
    return fault == std::errc() && stop == end && side >= kMinWindowSide && side <= kMaxWindowSide;
}

// Splits at the first 'x': "800x600" gives 800 and 600, while "800x600x2" leaves "600x2" for the
// height, which parseSide refuses.
bool parseWindow(const std::string& value, int& width, int& height) {
    const std::size_t x = value.find('x');
    if (x == std::string::npos) return false;
    const std::string_view text(value);
    return parseSide(text.substr(0, x), width) && parseSide(text.substr(x + 1), height);
}

// The design size of the profile: a window of it shows the game unscaled.
void defaultWindow(engine::DeviceProfile profile, int& width, int& height) {
    const bool ipad = profile == engine::DeviceProfile::iPad;
    width = ipad ? 1024 : 1136;
    height = ipad ? 768 : 640;
}

}  // namespace

bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options,
                         std::string& error) {
    int width = 0, height = 0;
    for (int i = 1; i < argc; ++i) {
        const std::string flag = argv[i];
        if (flag == "--fullscreen" || flag == "--check-display") {
            (flag == "--fullscreen" ? options.fullscreen : options.checkDisplayOnly) = true;
            continue;
        }
        // Checked before the value is looked for, so an unknown flag at the end is called unknown,
        // not short of a value.
        if (flag != "--profile" && flag != "--resources" && flag != "--window" &&
            flag != "--book" && flag != "--frame-times") {
            error = "unknown option '" + flag + "'";
            return false;
        }
        if (i + 1 >= argc) {
            error = flag + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (flag == "--profile" && !parseProfile(value, options.profile)) {
            error = "unknown profile '" + value + "' (android, iphone or ipad)";
            return false;
        }
        if (flag == "--window" && !parseWindow(value, width, height)) {
            error = "--window wants WIDTHxHEIGHT, each 64 to 16384, not '" + value + "'";
            return false;
        }
        if (flag == "--resources") options.resources = value;
        if (flag == "--book") options.bookFolder = value;
        if (flag == "--frame-times") options.frameTimes = value;
    }
    if (options.resources.empty()) options.resources = BIMO_DEFAULT_RESOURCE_DIR;
    // Waits for the end of the loop because --profile may follow other flags. A width of 0 means
    // no --window, as accepted sides start at 64; `--profile ipad` alone gives 1024x768.
    if (width == 0) defaultWindow(options.profile, width, height);
    options.windowWidth = width;
    options.windowHeight = height;
    return true;
}

}  // namespace hosts::desktop
