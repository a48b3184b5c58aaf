#pragma once
// The command line of `bimo`:
//   --profile android|iphone|ipad   the device the game believes it runs on
//   --resources DIR                 the generated resource tree
//   --window WxH                    window size in screen points
//   --fullscreen                    fill the desktop instead
//   --book DIR                      keep the progress book in DIR (off unless given)
//   --frame-times FILE              write how long each frame took to FILE, for
//                                   the benchmark (off unless given)
//   --check-display                 only tell whether a window can show here
//                                   (exit 0) or not (exit 3), opening none
#include <string>

#include "engine/platform/Platform.h"

namespace hosts::desktop {

struct DesktopOptions {
    engine::DeviceProfile profile = engine::DeviceProfile::Android;
    // The build's own resource tree unless given.
    std::string resources;
    // 0 until parsed: then the window a device of the profile would show,
    // its design size, unless --window chose another.
    int windowWidth = 0;
    int windowHeight = 0;
    bool fullscreen = false;
    bool checkDisplayOnly = false;
    // Empty: no book is kept.
    std::string bookFolder;
    // Empty: frames are not timed.
    std::string frameTimes;
};

inline constexpr const char* kDesktopUsage =
    "usage: bimo [--profile android|iphone|ipad] [--resources DIR] [--window WxH] "
    "[--fullscreen] [--book DIR] [--frame-times FILE] [--check-display]\n";

// False with `error` naming the bad argument.
bool parseDesktopOptions(int argc, const char* const* argv, DesktopOptions& options,
                         std::string& error);

}  // namespace hosts::desktop
