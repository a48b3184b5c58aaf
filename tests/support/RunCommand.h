#pragma once
// Runs a shell command for a test and keeps what it printed.
#include <sys/wait.h>

#include <cstdio>
#include <string>

struct CommandOutcome {
    int status = -1;     // the exit status, or -1 when it did not exit
    std::string output;  // stdout and stderr together
};

inline CommandOutcome runCommand(const std::string& command) {
    CommandOutcome outcome;
    FILE* pipe = popen((command + " 2>&1").c_str(), "r");
    if (!pipe) return outcome;
    char buffer[4096];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        outcome.output.append(buffer, n);
    const int status = pclose(pipe);
    outcome.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return outcome;
}
