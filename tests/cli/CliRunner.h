// SPDX-License-Identifier: MIT
// Runs torvane-cli as a child process and captures what it prints.
#pragma once

#include <string>
#include <sys/types.h>
#include <vector>

namespace torvane::testing {

struct CliResult {
    int exitCode = -1; // -1 when the program did not exit by itself
    int signal = 0;    // the signal that ended it, if one did
    std::string out;
    std::string err;
};

// How to start the program beyond its arguments.
struct CliStart {
    std::vector<std::string> args;
    std::vector<std::string> environment; // "NAME=value" added to this process's
    bool asUnprivilegedUser = false;      // run as "nobody" when the tests run as root
};

// Runs the program to its end; a program still running after a minute is
// killed, so that a hang fails the test instead of stopping the suite.
CliResult RunCli(const std::vector<std::string>& args);
CliResult RunCliWith(const CliStart& start);

// A program started in the background, for tests that signal it or run
// several at once.
class RunningCli {
public:
    explicit RunningCli(const CliStart& start);
    ~RunningCli(); // kills the program if it still runs
    RunningCli(const RunningCli&) = delete;
    RunningCli& operator=(const RunningCli&) = delete;

    void signal(int number) const;
    CliResult wait(); // reads its output to the end and waits for it

private:
    pid_t pid_ = -1;
    int out_ = -1;
    int err_ = -1;
};

// The id of the user the unprivileged runs use, and whether the runs use it.
uid_t UnprivilegedUser();
bool RunsAsRoot();

} // namespace torvane::testing
