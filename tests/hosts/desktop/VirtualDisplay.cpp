/*
 * Starts helper processes, runs shell commands against an X display and measures how far two
 * images differ. VirtualDisplay launches Xvfb through Child and learns its display number over a
 * pipe; that name then goes to runOn, which screenshot uses to capture a window. The captured
 * image goes to framedDifference, which cuts out the game's part and leaves the measuring to
 * coverDifference. Failures come back as values, not exceptions: an empty name, an empty optional,
 * an empty image or a difference of 255.
 */
#include "VirtualDisplay.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iterator>
#include <thread>

#include "engine/render/ImageCodec.h"
#include "hosts/shared/Framing.h"

extern char** environ;

namespace desktoptest {

bool onPath(const std::string& program) {
    const char* path = std::getenv("PATH");
    std::string folders = path ? path : "/usr/bin:/bin";
    std::size_t start = 0;
    // After a trailing colon `start` equals the size; substr still accepts that and gives an empty
    // folder, which is skipped.
    while (start <= folders.size()) {
        const std::size_t end = folders.find(':', start);
        const std::string folder =
            folders.substr(start, end == std::string::npos ? std::string::npos : end - start);
        if (!folder.empty() && ::access((folder + "/" + program).c_str(), X_OK) == 0) return true;
        if (end == std::string::npos) break;
        start = end + 1;
    }
    return false;
}

Child::Child(const std::vector<std::string>& argv, const std::map<std::string, std::string>& env,
             const std::string& outputFile, int keepFd) {
    // Everything the child needs is made before fork: after it, only
    // async-signal-safe calls.
    std::vector<std::string> environment;
    for (char** entry = environ; *entry; ++entry) {
        const std::string line = *entry;
        // An inherited entry that `env` also names is dropped, so each overridden name reaches the
        // child with the new value alone.
        if (!env.count(line.substr(0, line.find('=')))) environment.push_back(line);
    }
    for (const auto& [key, value] : env) environment.push_back(key + "=" + value);
    std::vector<char*> args, envp;
    // The pointers refer to strings owned by `argv` and `environment`, so both must be complete by
    // now: a later push_back could move the strings.
    for (const std::string& arg : argv) args.push_back(const_cast<char*>(arg.c_str()));
    for (const std::string& line : environment) envp.push_back(const_cast<char*>(line.c_str()));
    args.push_back(nullptr);
    envp.push_back(nullptr);
    // On failure pid_ stays -1, which running() reports as not running. The descriptor itself
    // closes on exec, but its dup2 copies do not.
    const int output = ::open(outputFile.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
    if (output < 0) return;
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(output, STDOUT_FILENO);
        ::dup2(output, STDERR_FILENO);
        // Clears close-on-exec in the child alone. A failed exec shows up later as exit code 127,
        // not in the constructor.
        if (keepFd >= 0) ::fcntl(keepFd, F_SETFD, 0);
        ::execvpe(args[0], args.data(), envp.data());
        ::_exit(127);
    }
    ::close(output);
}

Child::~Child() {
    if (pid_ > 0 && !status_) stop(SIGKILL, 10);
}

bool Child::running() {
    if (pid_ <= 0 || status_) return false;
    int status = 0;
    // waitpid gives 0 while the child still runs. Once it returns the pid the process is reaped
    // and cannot be asked again, so the status is kept.
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        status_ = status;
        return false;
    }
    return true;
}

std::optional<int> Child::wait(double seconds) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    // running() is asked before the deadline, so even 0 seconds checks once. A child that never
    // started returns the empty status_ at once.
    while (running()) {
        if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return status_;
}

std::optional<int> Child::stop(int signal, double seconds) {
    // A reaped pid may already belong to another process, so only a running child is signalled.
    if (running()) ::kill(pid_, signal);
    return wait(seconds);
}

VirtualDisplay::VirtualDisplay(int width, int height, const std::string& logFile,
                               const std::vector<std::string>& options) {
    int ready[2];
    if (::pipe2(ready, O_CLOEXEC) != 0) return;
    const std::string screen = std::to_string(width) + "x" + std::to_string(height) + "x24";
    std::vector<std::string> argv{
        "Xvfb", "-displayfd", std::to_string(ready[1]), "-screen", "0", screen, "-nolisten", "tcp"};
    argv.insert(argv.end(), options.begin(), options.end());
    // The descriptor keeps its number across fork, so the one in `argv` is valid in the server.
    // Our copy is closed right after; otherwise a server that dies early would never cause end of
    // file here.
    server_.emplace(argv, std::map<std::string, std::string>{}, logFile, ready[1]);
    ::close(ready[1]);
    // The server writes its display number once it accepts clients.
    std::string number;
    pollfd wait{ready[0], POLLIN, 0};
    // The 20 seconds apply to each byte, not to the whole number. The bytes "3" and newline make
    // the name ":3".
    while (::poll(&wait, 1, 20000) > 0) {
        char c = 0;
        if (::read(ready[0], &c, 1) != 1 || c == '\n') break;
        number += c;
    }
    ::close(ready[0]);
    if (!number.empty() && server_->running()) name_ = ":" + number;
}

VirtualDisplay::~VirtualDisplay() {
    // If the server outlasts these 10 seconds, the destructor of Child kills it.
    if (server_) server_->stop(SIGTERM, 10);
}

bool waitFor(double seconds, const std::function<bool()>& condition) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < deadline) {
        if (condition()) return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    // Asks once more, so a condition that came true during the last sleep still counts.
    return condition();
}

std::optional<std::string> runOn(const std::string& display, const std::string& command) {
    // The shell applies this prefix to the first command of a pipeline only, so the X client has
    // to stand first.
    const std::string line = "DISPLAY=" + display + " " + command;
    FILE* pipe = ::popen(line.c_str(), "r");
    if (!pipe) return std::nullopt;
    std::string out;
    char buffer[256];
    while (std::fgets(buffer, sizeof buffer, pipe)) out += buffer;
    // For a pipeline this is the status of its last command.
    if (::pclose(pipe) != 0) return std::nullopt;
    while (!out.empty() && std::isspace(static_cast<unsigned char>(out.back()))) out.pop_back();
    return out;
}

engine::Image screenshot(const std::string& display, const std::string& window,
                         const std::string& pngFile) {
    engine::Image image;
    if (!runOn(display, "xwd -silent -id " + window + " | convert xwd:- png:" + pngFile)) {
        return image;
    }
    std::ifstream file(pngFile, std::ios::binary);
    const std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(file)),
                                          std::istreambuf_iterator<char>());
    std::string error;
    if (!engine::decodeImage(bytes, image, error)) image = {};
    return image;
}

double coverDifference(const engine::Image& shot, const engine::Image& frame) {
    if (shot.empty() || frame.empty()) return 255;
    // The larger ratio covers the whole shot. For a 1136x640 frame on 800x600 it is max(0.704,
    // 0.9375), so the frame becomes 1065 wide and `left` is -132.5.
    const double scale = std::max(static_cast<double>(shot.width) / frame.width,
                                  static_cast<double>(shot.height) / frame.height);
    const double left = (shot.width - frame.width * scale) / 2;
    const double top = (shot.height - frame.height * scale) / 2;
    constexpr int kBlock = 8;
    double total = 0;
    int blocks = 0;
    // Only whole blocks count; a shot under 8 pixels either way has none and yields 255.
    for (int by = 0; by + kBlock <= shot.height; by += kBlock) {
        for (int bx = 0; bx + kBlock <= shot.width; bx += kBlock) {
            double sum[3] = {0, 0, 0};
            for (int y = by; y < by + kBlock; ++y) {
                const int fy =
                    std::clamp(static_cast<int>((y + 0.5 - top) / scale), 0, frame.height - 1);
                for (int x = bx; x < bx + kBlock; ++x) {
                    const int fx =
                        std::clamp(static_cast<int>((x + 0.5 - left) / scale), 0, frame.width - 1);
                    const std::uint8_t* s = shot.row(y) + x * 4;
                    const std::uint8_t* f = frame.row(fy) + fx * 4;
                    // Differences keep their sign within a block, so +10 on half its pixels and
                    // -10 on the other half cancel to 0. Alpha is left out.
                    for (int c = 0; c < 3; ++c) sum[c] += s[c] - f[c];
                }
            }
            for (double channel : sum) total += std::abs(channel) / (kBlock * kBlock);
            ++blocks;
        }
    }
    return blocks ? total / (blocks * 3) : 255;
}

double framedDifference(const engine::Image& shot, const engine::Image& frame) {
    if (shot.empty() || frame.empty()) return 255;
    const hosts::PixelRect surface =
        hosts::frameGame({static_cast<float>(frame.width), static_cast<float>(frame.height)},
                         {static_cast<float>(shot.width), static_cast<float>(shot.height)})
            .surface;
    engine::Image inside(surface.width, surface.height);
    for (int y = 0; y < surface.height; ++y) {
        // Copied row by row, because a row of the shot can be wider than one of the surface.
        std::memcpy(inside.row(y), shot.row(surface.y + y) + surface.x * 4,
                    static_cast<std::size_t>(surface.width) * 4);
    }
    return coverDifference(inside, frame);
}

}  // namespace desktoptest
