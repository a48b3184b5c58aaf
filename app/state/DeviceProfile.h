#pragma once
// The device profile as the game reads it: design size, first screen and a
// few tolerances and positions depend on it. A platform that is none of the
// three (a desktop window, a web page) runs as Android, so the game never
// sees DeviceProfile::Other.
#include "engine/platform/Platform.h"

engine::DeviceProfile deviceProfile();
