// SPDX-License-Identifier: MIT
#include "common/WholeProcess.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace torvane::bench {
namespace {

// The parent's ends of the two launcher pipes. They stay -1 until StartLauncher has run.
int toLauncher = -1, fromLauncher = -1;

void WriteAll(int fd, const void* data, size_t size) {
    const auto* at = static_cast<const char*>(data);
    while (size > 0) {
        // Loops over partial writes. A write of 0 bytes or an error throws.
        ssize_t n = ::write(fd, at, size);
        if (n <= 0)
            throw std::runtime_error("launcher pipe closed");
        at += n;
        size -= static_cast<size_t>(n);
    }
}

bool ReadAll(int fd, void* data, size_t size) {
    auto* at = static_cast<char*>(data);
    while (size > 0) {
        ssize_t n = ::read(fd, at, size);
        // Returns false on end of file or on an error, including in the middle of a value.
        if (n <= 0)
            return false;
        at += n;
        size -= static_cast<size_t>(n);
    }
    return true;
}

ProcessFigures Launch(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    ProcessFigures figures;
    const auto start = std::chrono::steady_clock::now();
    pid_t pid = 0;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The spawned program's standard output goes to /dev/null, so only the figures come back
    // through the pipes.
    posix_spawn_file_actions_addopen(&actions, 1, "/dev/null", O_WRONLY, 0);
    const int spawned = posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    // A program that cannot be spawned returns default-constructed figures, whose wall time and
    // peak are not measured.
    if (spawned != 0)
        return figures;
    int status = 0;
    rusage usage{};
    // wait4 gathers the child's resource usage together with its status.
    if (::wait4(pid, &status, 0, &usage) < 0)
        return figures;
    figures.wallMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
    // ru_maxrss is counted in KiB on Linux, so dividing by 1024 gives MiB.
    figures.peakMiB = usage.ru_maxrss / 1024.0;
    figures.succeeded = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    return figures;
}

// The launcher's loop: a request is the number of arguments and each one as
// its length and bytes; the answer is the figures.
[[noreturn]] void ServeRequests(int in, int out) {
    for (;;) {
        uint32_t count = 0;
        if (!ReadAll(in, &count, sizeof count))
            ::_exit(0);
        std::vector<std::string> argv(count);
        for (std::string& arg : argv) {
            uint32_t length = 0;
            ReadAll(in, &length, sizeof length);
            arg.resize(length);
            ReadAll(in, arg.data(), length);
        }
        const ProcessFigures figures = Launch(argv);
        // The figures travel as raw bytes. Both ends are the same forked program, so the struct
        // layout matches.
        WriteAll(out, &figures, sizeof figures);
    }
}

double Median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    // An empty list gives 0; an even count takes the upper middle value.
    return values.empty() ? 0 : values[values.size() / 2];
}

} // namespace

void StartLauncher() {
    int requests[2], answers[2];
    // O_CLOEXEC keeps the pipe ends out of the programs the launcher spawns.
    if (::pipe2(requests, O_CLOEXEC) != 0 || ::pipe2(answers, O_CLOEXEC) != 0)
        throw std::runtime_error("cannot create the launcher's pipes");
    const pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("cannot start the launcher");
    // The child keeps the request read end and the answer write end; ServeRequests never returns.
    if (pid == 0) {
        ::close(requests[1]);
        ::close(answers[0]);
        ServeRequests(requests[0], answers[1]);
    }
    ::close(requests[0]);
    ::close(answers[1]);
    toLauncher = requests[1];
    fromLauncher = answers[0];
}

ProcessFigures RunWholeProcess(const std::vector<std::string>& argv) {
    // StartLauncher must come first.
    if (toLauncher < 0)
        throw std::logic_error("StartLauncher was not called");
    const auto count = static_cast<uint32_t>(argv.size());
    // Request format: the argument count, then each argument's length and bytes, all in host byte
    // order.
    WriteAll(toLauncher, &count, sizeof count);
    for (const std::string& arg : argv) {
        const auto length = static_cast<uint32_t>(arg.size());
        WriteAll(toLauncher, &length, sizeof length);
        WriteAll(toLauncher, arg.data(), length);
    }
    ProcessFigures figures;
    if (!ReadAll(fromLauncher, &figures, sizeof figures))
        throw std::runtime_error("the launcher ended");
    return figures;
}

Paired RunPaired(const std::vector<std::string>& a, const std::vector<std::string>& b, int runs) {
    // These warm-up runs are measured but discarded.
    RunWholeProcess(a); // warm-up: page cache, the programs' own pages
    RunWholeProcess(b);
    std::vector<double> wallA, wallB, peakA, peakB, ratios;
    Paired paired;
    // Success starts true and is combined with AND over every timed run, so a single failure marks
    // the whole pair as failed.
    paired.a.succeeded = paired.b.succeeded = true;
    for (int i = 0; i < std::max(runs, 1); ++i) {
        const ProcessFigures fa = RunWholeProcess(a);
        const ProcessFigures fb = RunWholeProcess(b);
        paired.a.succeeded = paired.a.succeeded && fa.succeeded;
        paired.b.succeeded = paired.b.succeeded && fb.succeeded;
        wallA.push_back(fa.wallMs);
        wallB.push_back(fb.wallMs);
        peakA.push_back(fa.peakMiB);
        peakB.push_back(fb.peakMiB);
        // The ratio is taken per pair and the median is taken afterwards, so it is not the ratio
        // of the two median times. A zero time for b gives a ratio of 0.
        ratios.push_back(fb.wallMs > 0 ? fa.wallMs / fb.wallMs : 0);
    }
    paired.a.wallMs = Median(wallA);
    paired.b.wallMs = Median(wallB);
    paired.a.peakMiB = Median(peakA);
    paired.b.peakMiB = Median(peakB);
    paired.ratio = Median(ratios);
    return paired;
}

void PrintPaired(const char* label, const Paired& p, const char* against, double goal) {
    char goalText[48] = "";
    // A goal of 0 or below prints no goal. snprintf cuts the text at 48 bytes.
    if (goal > 0)
        std::snprintf(goalText, sizeof goalText, " (goal: at most %.1f)", goal);
    // Only a failure of the measured command `a` is marked; a failure of the comparison command is
    // not shown.
    std::printf("%-28s %8.1f ms, peak %6.1f MiB%s | %s %8.1f ms, peak %6.1f MiB | ratio %.2f%s\n",
                label, p.a.wallMs, p.a.peakMiB, p.a.succeeded ? "" : " (FAILED)", against,
                p.b.wallMs, p.b.peakMiB, p.ratio, goalText);
}

void PrintBesideCopy(const std::string& label, const std::vector<std::string>& command,
                     const std::filesystem::path& file, const std::filesystem::path& copy, int runs,
                     double goal) {
    // The comparison copies `file` to `copy` with cp, and the copy is removed once all runs are
    // done.
    PrintPaired(label.c_str(), RunPaired(command, {"cp", file.string(), copy.string()}, runs), "cp",
                goal);
    std::filesystem::remove(copy);
}

void PrintBesideDurableCopy(const std::string& label, const std::vector<std::string>& command,
                            const std::filesystem::path& file, const std::filesystem::path& copy,
                            int runs) {
    // dd copies in 1 MiB blocks and calls fsync before it exits, so the comparison includes
    // writing the copy to disk.
    const std::vector<std::string> durableCopy = {
        "dd", "if=" + file.string(), "of=" + copy.string(), "bs=1M", "conv=fsync", "status=none"};
    PrintPaired(label.c_str(), RunPaired(command, durableCopy, runs), "cp+sync", 0);
    std::filesystem::remove(copy);
}

} // namespace torvane::bench
