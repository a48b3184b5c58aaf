#pragma once
// What a test of the real window needs around it: child processes that are
// always reaped, an Xvfb server on a display of its own, and screenshots
// of a window on it.
#include <sys/types.h>

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/Image.h"

namespace desktoptest {

// Whether `program` is an executable on PATH.
bool onPath(const std::string& program);

// A started program. Destroying it kills and reaps the process if it still
// runs, so a failing test leaves nothing behind.
class Child {
public:
    // Runs `argv` with the environment plus `env`, its output appended to
    // `outputFile` (stdout and stderr both). `keepFd`, if not -1, is passed
    // on open. Check running() for success.
    Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
          const std::string& outputFile, int keepFd = -1);
    ~Child();
    Child(const Child&) = delete;
    Child& operator=(const Child&) = delete;

    bool running();
    // Waits up to `seconds` for the child to end: its exit status as waitpid
    // gives it, or nothing when it still runs.
    std::optional<int> wait(double seconds);
    // Sends `signal`, then waits as wait() does.
    std::optional<int> stop(int signal, double seconds);
    pid_t pid() const { return pid_; }

private:
    pid_t pid_ = -1;
    std::optional<int> status_;
};

// An X server of its own (it chooses a free display number itself);
// `options` go to Xvfb as they are.
class VirtualDisplay {
public:
    VirtualDisplay(int width, int height, const std::string& logFile,
                   const std::vector<std::string>& options = {});
    // Ends the server politely, so it removes its lock and socket.
    ~VirtualDisplay();
    VirtualDisplay(const VirtualDisplay&) = delete;
    VirtualDisplay& operator=(const VirtualDisplay&) = delete;
    // The display name (":3"), or "" when the server did not start.
    const std::string& name() const { return name_; }

private:
    std::string name_;
    std::optional<Child> server_;
};

// Runs a shell command with DISPLAY set; its trimmed stdout, or nothing when
// it failed.
std::optional<std::string> runOn(const std::string& display, const std::string& command);

// Asks `condition` every 200 ms for up to `seconds`; whether it came true.
bool waitFor(double seconds, const std::function<bool()>& condition);

// The window's content as an image (xwd and ImageMagick); empty on failure.
engine::Image screenshot(const std::string& display, const std::string& window,
                         const std::string& pngFile);

// Mean absolute difference per channel (0..255) between `shot` and
// `frame` scaled onto it with the cover fit, over blocks of 8 x 8 pixels so
// filtering differences of the scaler do not count.
double coverDifference(const engine::Image& shot, const engine::Image& frame);

// The same over the part of a window's `shot` the game is drawn into
// (hosts::frameGame for the frame's size); 255 when the shot is empty.
double framedDifference(const engine::Image& shot, const engine::Image& frame);

}  // namespace desktoptest
