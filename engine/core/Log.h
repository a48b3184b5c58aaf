#pragma once
// One log for the whole engine and game. Lines carry a subsystem prefix
// ("TEXTURE: ...") so a missing resource can be traced to the loader that
// reported it. Tests replace the sink to assert on what was reported.
#include <functional>
#include <string_view>

namespace engine::log {

enum class Level { Debug, Info, Warning, Error };

// A sink receives every line; the default writes "SUBSYSTEM: message" to stderr.
using Sink = std::function<void(Level, std::string_view subsystem, std::string_view message)>;

// Installs a sink and returns the previous one; an empty sink restores stderr.
Sink setSink(Sink sink);

void write(Level level, std::string_view subsystem, std::string_view message);

inline void debug(std::string_view subsystem, std::string_view message) {
    write(Level::Debug, subsystem, message);
}
inline void info(std::string_view subsystem, std::string_view message) {
    write(Level::Info, subsystem, message);
}
inline void warning(std::string_view subsystem, std::string_view message) {
    write(Level::Warning, subsystem, message);
}
inline void error(std::string_view subsystem, std::string_view message) {
    write(Level::Error, subsystem, message);
}

}  // namespace engine::log
