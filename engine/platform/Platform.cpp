/*
 * Asks the director's installed platform for its device profile, answering Other when there is
 * none.
 */
#include "engine/platform/Platform.h"

#include "engine/runtime/Director.h"

namespace engine {

DeviceProfile currentDeviceProfile() {
    const Platform* platform = Director::instance().getPlatform();
    return platform ? platform->deviceProfile() : DeviceProfile::Other;
}

}  // namespace engine
