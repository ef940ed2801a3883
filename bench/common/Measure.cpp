// SPDX-License-Identifier: MIT
#include "common/Measure.h"

#include <algorithm>
#include <cinttypes>
#include <cstdio>
#include <fcntl.h>
#include <spawn.h>
#include <stdexcept>
#include <sys/wait.h>
#include <unistd.h>

// Passed to posix_spawnp so the child gets this process's environment.
extern char** environ;

namespace torvane::bench {
namespace {

// Starts argv[0] with the arguments and waits for it.
bool SpawnAndWait(const std::vector<std::string>& argv) {
    std::vector<char*> args;
    // posix_spawnp takes char* const[]. The strings stay alive in argv until the child has been
    // spawned.
    for (const std::string& a : argv)
        args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    pid_t pid = 0;
    if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0)
        return false;
    int status = 0;
    if (::waitpid(pid, &status, 0) < 0)
        return false;
    // A child killed by a signal, or one that exits with a non-zero status, counts as a failure.
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

} // namespace

double MedianMilliseconds(int runs, const std::function<void()>& work) {
    std::vector<double> times;
    // At least one run is made even when `runs` is 0 or negative.
    for (int i = 0; i < std::max(runs, 1); ++i) {
        auto start = std::chrono::steady_clock::now();
        work();
        std::chrono::duration<double, std::milli> elapsed =
            std::chrono::steady_clock::now() - start;
        times.push_back(elapsed.count());
    }
    std::sort(times.begin(), times.end());
    // With an even count this takes the upper middle value. Example: 4 runs return the
    // third-smallest time.
    return times[times.size() / 2];
}

void PlainRead(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.string());
    // The buffer gets the size reported before the read. A read error or an early end of file
    // stops the loop with the rest unread.
    std::vector<char> bytes(std::filesystem::file_size(path));
    size_t done = 0;
    while (done < bytes.size()) {
        ssize_t n = ::read(fd, bytes.data() + done, bytes.size() - done);
        if (n <= 0)
            break;
        done += static_cast<size_t>(n);
    }
    ::close(fd);
}

void StreamingRead(const std::filesystem::path& path) {
    int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0)
        throw std::runtime_error("cannot open " + path.string());
    // Static, so the 1 MiB buffer is allocated once and every call reuses it.
    static std::vector<char> buffer(1 << 20);
    while (::read(fd, buffer.data(), buffer.size()) > 0) {
    }
    ::close(fd);
}

bool RunProgram(const std::vector<std::string>& argv) {
    return SpawnAndWait(argv);
}

uint64_t PeakMemoryOfThisProcess() {
    // VmHWM belongs to the address space, which exec makes anew; the
    // rusage figure of a child would carry over its parent's peak.
    std::FILE* status = std::fopen("/proc/self/status", "r");
    if (!status)
        return 0;
    char line[256];
    uint64_t kib = 0;
    while (std::fgets(line, sizeof line, status)) {
        // Stops at the first VmHWM line. Without one, or when the file cannot be opened, the
        // result is 0.
        if (std::sscanf(line, "VmHWM: %" SCNu64 " kB", &kib) == 1)
            break;
    }
    std::fclose(status);
    return kib * 1024;
}

uint64_t PeakMemoryOfChild(const std::vector<std::string>& args) {
    // Starts the same executable again. The command goes through the shell, and each argument is
    // wrapped in single quotes.
    std::string command = std::filesystem::read_symlink("/proc/self/exe").string();
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    std::FILE* child = ::popen(command.c_str(), "r");
    if (!child)
        throw std::runtime_error("cannot start the measuring child");
    unsigned long long peak = 0;
    char line[256];
    while (std::fgets(line, sizeof line, child))
        std::sscanf(line, "peak-memory: %llu", &peak);
    // A non-zero exit, or no "peak-memory:" line, throws instead of returning 0.
    if (::pclose(child) != 0 || peak == 0)
        throw std::runtime_error("measuring child failed");
    return peak;
}

} // namespace torvane::bench
