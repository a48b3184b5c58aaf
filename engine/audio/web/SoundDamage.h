#pragma once
// The browser plays a sound file cut short as far as it goes, without a
// word. Its own headers tell (SoundDuration.h): this reads each file once
// for it, so the page can say what the other hosts say.
#include <map>
#include <string>

namespace engine {

class SoundDamage {
public:
    // How the resource file `name` is cut short, in the duration reader's
    // words; "" when it is whole, or when its headers cannot tell.
    const std::string& of(const std::string& name);

private:
    std::map<std::string, std::string> known_;
};

}  // namespace engine
