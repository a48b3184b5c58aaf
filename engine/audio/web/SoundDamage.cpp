#include "engine/audio/web/SoundDamage.h"

#include <cstdint>
#include <vector>

#include "engine/audio/SoundDuration.h"
#include "engine/io/FileUtils.h"

namespace engine {

const std::string& SoundDamage::of(const std::string& name) {
    const auto [at, added] = known_.try_emplace(name);
    if (added) {
        std::vector<std::uint8_t> bytes;
        std::string unreadable;
        double seconds = 0;
        // An unreadable file is the browser's to refuse; it logs that itself.
        if (FileUtils::instance().readBytes(name, bytes, unreadable)) {
            soundDuration(bytes, seconds, unreadable, &at->second);
        }
    }
    return at->second;
}

}  // namespace engine
