/*
 * Turns the engine's Other profile into Android and passes the rest through.
 */
#include "app/state/DeviceProfile.h"

engine::DeviceProfile deviceProfile() {
    const engine::DeviceProfile profile = engine::currentDeviceProfile();
    return profile == engine::DeviceProfile::Other ? engine::DeviceProfile::Android : profile;
}
