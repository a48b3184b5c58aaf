/*
 * Hands each line to the installed sink, or, while that is empty, prints it: Debug and Info to
 * stdout, the rest to stderr.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <string>

namespace engine::log {
namespace {

Sink& currentSink() {
    static Sink sink;
    return sink;
}

}  // namespace

Sink setSink(Sink sink) {
    Sink previous = std::move(currentSink());
    currentSink() = std::move(sink);
    return previous;
}

void write(Level level, std::string_view subsystem, std::string_view message) {
    if (const Sink& sink = currentSink()) {
        sink(level, subsystem, message);
        return;
    }
    std::FILE* out = level == Level::Debug || level == Level::Info ? stdout : stderr;
    // A string_view need not end in a null, so its size bounds what is printed.
    std::fprintf(out, "%.*s: %.*s\n", static_cast<int>(subsystem.size()), subsystem.data(),
                 static_cast<int>(message.size()), message.data());
}

}  // namespace engine::log
