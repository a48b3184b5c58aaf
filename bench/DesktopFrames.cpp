/*
 * Runs the real desktop program on a virtual X server, presses its buttons with xdotool and turns
 * the frame times it writes to a file into table rows. benchDesktop() first checks the tools, then
 * plays the game headless to learn where the buttons are; if either step fails it adds rows that
 * say why. visit() and launches() each create a VirtualScreen and then a Program on it, so the
 * program is stopped before the server it draws to. Program and its child share nothing but the
 * times file, which is polled for the first frame and read again for the samples.
 */
#include "bench/DesktopFrames.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>

#include "bench/GamePlayer.h"
#include "hosts/shared/Framing.h"
#include "hosts/shared/SceneQuery.h"

extern char** environ;

namespace bench {
namespace {

namespace fs = std::filesystem;

constexpr engine::Size kDesign{1136, 640};
constexpr int kLaunches = 6;

bool onPath(const std::string& program) {
    // "command -v" is built into the shell, so it has to go through system(); status 0 means the
    // program was found.
    return std::system(("command -v " + program + " >/dev/null 2>&1").c_str()) == 0;
}

void pause(double seconds) { std::this_thread::sleep_for(std::chrono::duration<double>(seconds)); }

// Starts `argv` with the environment plus `env`, its output discarded;
// `keepFd` stays open in it. -1 when it could not start.
pid_t start(const std::vector<std::string>& argv, const std::vector<std::string>& env,
            int keepFd = -1) {
    // The entries of `env` go in front of the inherited ones: a lookup that takes the first match,
    // as glibc's getenv does, then finds the DISPLAY given here and not the one of this process.
    std::vector<std::string> environment(env);
    for (char** entry = environ; *entry; ++entry) environment.emplace_back(*entry);
    const pid_t child = fork();
    // The parent leaves here with the child's id, or with -1 from a failed fork; everything below
    // runs in the child alone.
    if (child != 0) return child;
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDOUT_FILENO);
    dup2(quiet, STDERR_FILENO);
    // Clears close-on-exec in the child's copy of the descriptor, so it survives the exec while
    // the parent's copy keeps the flag.
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    for (const std::string& e : environment) envp.push_back(const_cast<char*>(e.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    execvpe(args[0], args.data(), envp.data());
    // Reached only when the exec failed. _exit skips the exit handlers and the unflushed output
    // that the fork copied from the parent, which would otherwise run or be written twice.
    _exit(127);
}

void stop(pid_t child) {
    // An id of -1 must not reach kill(), which would take it as every process it may signal; 0
    // would mean the whole process group.
    if (child <= 0) return;
    kill(child, SIGTERM);
    int status = 0;
    // Reaps the child, so no zombie is left, and holds the caller until it has ended.
    waitpid(child, &status, 0);
}

// An X server without a GPU of `width` x `height`; ends with the object.
class VirtualScreen {
public:
    VirtualScreen(int width, int height) {
        int ready[2];
        if (pipe2(ready, O_CLOEXEC) != 0) return;
        // With -displayfd the server picks a free display number itself and writes it to the
        // descriptor once it accepts connections, so no number has to be guessed and no start-up
        // delay is needed.
        server_ = start(
            {"Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0",
             std::to_string(width) + "x" + std::to_string(height) + "x24", "-nolisten", "tcp"},
            {}, ready[1]);
        // While this process held the write end open, a server that died would never show as end
        // of file, and the loop below would sit out its whole timeout.
        close(ready[1]);
        std::string number;
        pollfd wait{ready[0], POLLIN, 0};
        // Reads one byte at a time up to the newline: "5\n" becomes the name ":5". A wait of 20
        // seconds without a byte, or end of file, also ends the loop.
        for (char c = 0; poll(&wait, 1, 20000) > 0 && read(ready[0], &c, 1) == 1 && c != '\n';) {
            number += c;
        }
        close(ready[0]);
        // The name stays empty when no number came, which is how the callers recognise a server
        // that did not start.
        if (!number.empty()) name_ = ":" + number;
    }
    ~VirtualScreen() { stop(server_); }
    VirtualScreen(const VirtualScreen&) = delete;
    VirtualScreen& operator=(const VirtualScreen&) = delete;
    const std::string& name() const { return name_; }

private:
    pid_t server_ = -1;
    std::string name_;
};

// The program running on `display`, writing its frame times to a file.
class Program {
public:
    Program(const std::string& display, int width, int height)
        : times_(fs::temp_directory_path() /
                 ("bimo_bench_frames_" + std::to_string(getpid()) + ".txt")) {
        // The name depends only on this process's id, so a file left behind could be taken for the
        // new program's first frame.
        fs::remove(times_);
        // Taken before the fork, so starting the process counts as part of the launch.
        started_ = Clock::now();
        std::vector<std::string> argv{BIMO_DESKTOP_PROGRAM, "--profile",       "iphone",
                                      "--resources",        BIMO_RESOURCE_DIR, "--frame-times",
                                      times_.string()};
        if (width > 0) {
            argv.push_back("--window");
            argv.push_back(std::to_string(width) + "x" + std::to_string(height));
        }
        child_ = start(argv, {"DISPLAY=" + display, "SDL_AUDIODRIVER=dummy"});
    }
    ~Program() {
        stop(child_);
        fs::remove(times_);
    }
    Program(const Program&) = delete;
    Program& operator=(const Program&) = delete;

    // Milliseconds from starting the program to its first frame shown;
    // nothing when none came within ten seconds.
    std::optional<double> waitForFirstFrame() const {
        // 2000 looks 5 ms apart make the ten seconds. The file is opened afresh each time, since
        // the program may not have created it yet.
        for (int i = 0; i < 2000; ++i) {
            std::ifstream in(times_);
            std::string word;
            double shown = 0;
            if (in >> word >> shown && word == "shown") {
                // The two times come from different processes and can be subtracted only because
                // both are seconds of the same monotonic clock: begun at 100.000 and shown at
                // 100.120 gives 120 ms.
                const double begun =
                    std::chrono::duration<double>(started_.time_since_epoch()).count();
                return (shown - begun) * 1000;
            }
            pause(0.005);
        }
        return std::nullopt;
    }
    // Every frame but the first (the launch's): the whole frame and its
    // presenting, each frame's two times in order.
    void frames(std::vector<double>& whole, std::vector<double>& presenting) const {
        std::ifstream in(times_);
        std::string word;
        double all = 0, shown = 0;
        for (bool first = true; in >> word;) {
            // Any other record is a word and one number, such as the "shown" line; its number is
            // consumed so that the next word read starts a record.
            if (word != "frame") {
                in >> all;
                continue;
            }
            // The program may still be writing, so a last record that lacks a number ends the
            // reading and adds nothing to either list.
            if (!(in >> all >> shown)) break;
            // exchange() returns true once only, which drops the first "frame" record and keeps
            // the two lists equally long.
            if (!std::exchange(first, false)) {
                whole.push_back(all);
                presenting.push_back(shown);
            }
        }
    }

private:
    fs::path times_;
    Clock::time_point started_;
    pid_t child_ = -1;
};

// Design points of the buttons the visit presses, found on the headless host.
struct Buttons {
    engine::Vec2 write, tracing, start, back;
    bool found = false;
};

// Follows the same route as visit(), because each button can be found only once the one before it
// has opened its screen. Each centre is read before its button is tapped, and any early return
// leaves `found` false.
Buttons findButtons() {
    Buttons buttons;
    GamePlayer player(engine::DeviceProfile::iPhone);
    if (!player.launch()) return buttons;
    player.step(5);
    const auto centreOf = [&](const char* picture, engine::Vec2& at) {
        const engine::Node* node = player.host.findByPicture(picture);
        if (node) at = hosts::screenCentre(node);
        return node != nullptr;
    };
    if (!centreOf("comFiles/xieziUp.png", buttons.write)) return buttons;
    player.tap("comFiles/xieziUp.png");
    player.step(30);
    if (!centreOf("comFiles/xsUp.png", buttons.tracing) ||
        !player.changeScene("comFiles/xsUp.png") ||
        !centreOf("MainGame/start_up.png", buttons.start) || !player.startSheet()) {
        return buttons;
    }
    buttons.found = centreOf("MainGame/back_up.png", buttons.back);
    return buttons;
}

// Clicks the design point in a window of `width` x `height` at the screen's origin.
void click(const std::string& display, engine::Vec2 design, int width, int height) {
    const hosts::PixelRect surface =
        hosts::frameGame(kDesign, {static_cast<float>(width), static_cast<float>(height)}).surface;
    // The larger ratio makes the design cover the surface, and the overflow is split evenly
    // between both sides. For a 2560 x 1440 surface at the origin the scale is 2560 / 1136 =
    // 2.2535, so the design is drawn 1442.25 high and starts at y = -1.13.
    const float scale = std::max(surface.width / kDesign.width, surface.height / kDesign.height);
    const float x = surface.x + (surface.width - kDesign.width * scale) / 2 + design.x * scale;
    // Design y grows upwards and screen y downwards, hence the flip: with the numbers above,
    // design point (100, 540) becomes pixel (225, 224).
    const float y = surface.y + (surface.height - kDesign.height * scale) / 2 +
                    (kDesign.height - design.y) * scale;
    std::ostringstream command;
    command << "DISPLAY=" << display << " xdotool mousemove " << static_cast<int>(x) << " "
            << static_cast<int>(y) << " click 1";
    std::system(command.str().c_str());
}

Row unmeasured(const std::string& what, const std::string& size, double target,
               const std::string& why) {
    Row row = timedRow("desktop", what, size, {}, target);
    row.notMeasured = why;
    return row;
}

Row visit(const Buttons& buttons, int width, int height, double target) {
    const std::string size = std::to_string(width) + "x" + std::to_string(height);
    const std::string what = "window frame presented: menus, tracing, fade to main menu";
    VirtualScreen screen(width, height);
    if (screen.name().empty()) return unmeasured(what, size, target, "Xvfb did not start");
    Program game(screen.name(), width, height);
    if (!game.waitForFirstFrame()) return unmeasured(what, size, target, "no frame shown");
    // Nothing tells this process which screen is up, so fixed pauses let each one settle; a click
    // sent too early would miss its button and leave the rest of the visit on the wrong screen.
    pause(1.5);
    click(screen.name(), buttons.write, width, height);
    pause(1.5);
    click(screen.name(), buttons.tracing, width, height);
    pause(2);
    click(screen.name(), buttons.start, width, height);
    pause(1.5);
    // Back to the main menu through a fade: every frame of it changes the
    // whole window.
    click(screen.name(), buttons.back, width, height);
    pause(2.5);
    std::vector<double> whole, presenting;
    game.frames(whole, presenting);
    Row row = timedRow("desktop", what, size, presenting, target);
    row.targetMax = target;
    // max_element of an empty list gives nothing to dereference, so the note is written only when
    // there are frames.
    if (!whole.empty()) {
        char note[160];
        std::snprintf(note, sizeof note,
                      "Xvfb, no GPU; the whole frame with the game's own work: median %.3f, p99 "
                      "%.3f, max %.3f ms",
                      median(whole), quantile(whole, 0.99),
                      *std::max_element(whole.begin(), whole.end()));
        row.note = note;
    }
    return row;
}

// A window filling a screen of `width` x `height`, or (0) one of the design
// size on a screen of 2560 x 1440.
Row launches(int width, int height) {
    const std::string what = "launch to first frame shown (main menu)";
    const std::string size =
        width > 0 ? std::to_string(width) + "x" + std::to_string(height) : "1136x640";
    VirtualScreen screen(width > 0 ? width : 2560, width > 0 ? height : 1440);
    if (screen.name().empty()) {
        return unmeasured(what, size, kDesktopLaunchTargetMs, "Xvfb did not start");
    }
    std::vector<double> samples;
    // Each round is a fresh process. Its destructor stops it and removes the times file before the
    // next round begins, which matters because all rounds use the same file name.
    for (int i = 0; i < kLaunches; ++i) {
        Program game(screen.name(), width, height);
        // A launch that showed no frame is left out of the samples; only when all of them fail
        // does the row become unmeasured.
        if (const std::optional<double> launch = game.waitForFirstFrame()) {
            samples.push_back(*launch);
        }
    }
    if (samples.empty()) {
        return unmeasured(what, size, kDesktopLaunchTargetMs, "no frame shown");
    }
    Row row = timedRow("desktop", what, size, samples, kDesktopLaunchTargetMs);
    row.note = width > 0 ? "Xvfb, no GPU; the window filling the screen"
                         : "Xvfb, no GPU; the window at the design size";
    return row;
}

}  // namespace

void benchDesktop(std::vector<Row>& rows) {
    const std::string missing = !onPath("Xvfb")      ? "no Xvfb (scripts/deps.sh installs it)"
                                : !onPath("xdotool") ? "no xdotool (scripts/deps.sh installs it)"
                                : !fs::exists(BIMO_DESKTOP_PROGRAM) ? "the program is not built"
                                                                    : "";
    const Buttons buttons = missing.empty() ? findButtons() : Buttons{};
    const std::string why = !missing.empty() ? missing
                            : !buttons.found ? "the main menu's buttons were not found"
                                             : "";
    // Adds one row for each of the four measurements made below, so the table has as many desktop
    // rows as after a full run.
    if (!why.empty()) {
        rows.push_back(
            unmeasured("window frame presented", "2560x1440", kDesktopFrameTargetMs, why));
        rows.push_back(
            unmeasured("window frame presented", "3840x2160", kDesktop4kFrameTargetMs, why));
        for (const char* size : {"1136x640", "3840x2160"}) {
            rows.push_back(
                unmeasured("launch to first frame shown", size, kDesktopLaunchTargetMs, why));
        }
        return;
    }
    rows.push_back(visit(buttons, 2560, 1440, kDesktopFrameTargetMs));
    rows.push_back(visit(buttons, 3840, 2160, kDesktop4kFrameTargetMs));
    rows.push_back(launches(0, 0));
    rows.push_back(launches(3840, 2160));
}

}  // namespace bench
