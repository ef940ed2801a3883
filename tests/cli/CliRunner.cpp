// SPDX-License-Identifier: MIT
#include "CliRunner.h"

#include <cerrno>
#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <poll.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace torvane::testing {
namespace {

// The user and group id the child takes when it drops privileges under root; UnprivilegedUser
// reports the same id.
constexpr uid_t kNobody = 65534;
constexpr auto kLongestRun = std::chrono::seconds(60);

// Everything the child needs, prepared before the fork.
struct ExecArguments {
    // argv and envp point into the buffers of `strings`, so every entry is added to `strings`
    // before any pointer is taken; a later insert could move those buffers.
    std::string program = TORVANE_CLI_PATH;
    std::vector<std::string> strings;
    std::vector<char*> argv;
    std::vector<char*> envp;
    bool dropPrivileges = false;

    // Privileges are dropped only when the start asks for it and the tests run as root; otherwise
    // the child keeps this process's user.
    explicit ExecArguments(const CliStart& start)
        : strings(start.args), dropPrivileges(start.asUnprivilegedUser && RunsAsRoot()) {
        strings.insert(strings.end(), start.environment.begin(), start.environment.end());
        argv.push_back(program.data());
        for (size_t i = 0; i < start.args.size(); ++i)
            argv.push_back(strings[i].data());
        argv.push_back(nullptr);
        // The added ones first: getenv finds the first of a name.
        for (size_t i = start.args.size(); i < strings.size(); ++i)
            envp.push_back(strings[i].data());
        for (char** variable = environ; *variable; ++variable)
            envp.push_back(*variable);
        envp.push_back(nullptr);
    }
};

// Runs in the child after fork, using only arguments prepared beforehand. The group goes first,
// because after setuid the process may no longer change it. 126 means the drop failed and 127 that
// execve failed; _exit skips the parent's exit handlers and buffered output.
[[noreturn]] void Exec(const ExecArguments& exec) {
    if (exec.dropPrivileges && (::setgid(kNobody) != 0 || ::setuid(kNobody) != 0))
        ::_exit(126);
    ::execve(exec.program.c_str(), exec.argv.data(), exec.envp.data());
    ::_exit(127);
}

// Reads both pipes to their ends, killing the program when it runs too long.
void Drain(pid_t pid, int out, int err, CliResult& result) {
    // poll wakes at least every 100 ms, so the deadline is checked even when the program prints
    // nothing. Once it is killed, its pipe ends close, each read returns 0 and the loop ends.
    const auto deadline = std::chrono::steady_clock::now() + kLongestRun;
    pollfd fds[2] = {{out, POLLIN, 0}, {err, POLLIN, 0}};
    std::string* targets[2] = {&result.out, &result.err};
    int open = 2;
    char buffer[4096];
    while (open > 0) {
        if (std::chrono::steady_clock::now() > deadline)
            ::kill(pid, SIGKILL);
        if (::poll(fds, 2, 100) < 0 && errno != EINTR)
            break;
        for (int i = 0; i < 2; ++i) {
            // A closed pipe has fd -1, which poll ignores. Hang-up or error shows in revents, and
            // the read that follows returns 0 or -1 and closes that pipe.
            if (fds[i].fd < 0 || fds[i].revents == 0)
                continue;
            ssize_t n = ::read(fds[i].fd, buffer, sizeof buffer);
            if (n > 0) {
                targets[i]->append(buffer, static_cast<size_t>(n));
            } else {
                fds[i].fd = -1;
                --open;
            }
        }
    }
}

} // namespace

uid_t UnprivilegedUser() {
    return RunsAsRoot() ? kNobody : ::geteuid();
}

bool RunsAsRoot() {
    return ::geteuid() == 0;
}

// When a pipe cannot be made, pid_ stays -1 and wait returns a result with exitCode -1. O_CLOEXEC
// keeps these ends from reaching the program, but the copies dup2 makes onto stdout and stderr
// stay open.
RunningCli::RunningCli(const CliStart& start) {
    int out[2], err[2];
    if (::pipe2(out, O_CLOEXEC) != 0 || ::pipe2(err, O_CLOEXEC) != 0)
        return;
    const ExecArguments exec(start);
    pid_ = ::fork();
    if (pid_ == 0) {
        ::dup2(out[1], STDOUT_FILENO);
        ::dup2(err[1], STDERR_FILENO);
        Exec(exec);
    }
    ::close(out[1]);
    ::close(err[1]);
    out_ = out[0];
    err_ = err[0];
}

RunningCli::~RunningCli() {
    if (pid_ > 0) {
        ::kill(pid_, SIGKILL);
        wait();
    }
}

void RunningCli::signal(int number) const {
    if (pid_ > 0)
        ::kill(pid_, number);
}

// The output is drained before waitpid, so a child blocked on a full pipe can still finish.
// Setting pid_ to -1 makes a second wait return the defaults and keeps the destructor from killing
// anything.
CliResult RunningCli::wait() {
    CliResult result;
    if (pid_ <= 0)
        return result;
    Drain(pid_, out_, err_, result);
    ::close(out_);
    ::close(err_);
    int status = 0;
    ::waitpid(pid_, &status, 0);
    pid_ = -1;
    // When a signal ended the program, exitCode stays -1 and only signal is set.
    if (WIFEXITED(status))
        result.exitCode = WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        result.signal = WTERMSIG(status);
    return result;
}

CliResult RunCliWith(const CliStart& start) {
    // The temporary's destructor runs after wait has cleared pid_, so it neither kills nor waits
    // again.
    return RunningCli(start).wait();
}

CliResult RunCli(const std::vector<std::string>& args) {
    return RunCliWith(CliStart{args, {}, false});
}

} // namespace torvane::testing
