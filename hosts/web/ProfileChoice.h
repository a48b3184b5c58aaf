#pragma once
// Which device profile the page plays in. The page hands over what the
// browser says about itself; the choice is made here so it can be tested
// without a browser.
#include <string>
#include <vector>

#include "engine/platform/Platform.h"

namespace hosts::web {

struct ProfileClues {
    std::string requested;  // the page's ?profile= value, "" when absent
    std::string userAgent;
    std::string platform;  // navigator.platform ("MacIntel", "Linux x86_64", ...)
    int maxTouchPoints = 0;
    float screenWidth = 0;  // CSS pixels, in either orientation (whole numbers)
    float screenHeight = 0;
};

// The page passes its clues as program arguments "key=value" (profile, ua,
// platform, touch, screen=WxH); unknown keys and malformed values are
// ignored, so an old page never stops the game.
ProfileClues parseProfileClues(const std::vector<std::string>& arguments);

// A recognised ?profile= (android, iphone, ipad, any case) wins; else the
// user agent (iPads that pose as a Mac: "MacIntel" with touch points);
// else the screen's shape: squarer than 3:2 plays as iPad, wider as Android.
engine::DeviceProfile chooseProfile(const ProfileClues& clues);

}  // namespace hosts::web
