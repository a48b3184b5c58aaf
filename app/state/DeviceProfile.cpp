#include "app/state/DeviceProfile.h"

#include "engine/platform/Platform.h"

DeviceProfile deviceProfile() {
    switch (engine::currentDeviceProfile()) {
        case engine::DeviceProfile::iPhone:
            return DeviceProfile::iPhone;
        case engine::DeviceProfile::iPad:
            return DeviceProfile::iPad;
        case engine::DeviceProfile::Android:
        case engine::DeviceProfile::Other:
            break;
    }
    return DeviceProfile::Android;
}
