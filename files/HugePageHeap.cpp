#include "files/HugePageHeap.h"

#include <cstdlib>
#include <unistd.h>

namespace torvane {
namespace {

constexpr const char* kTunables = "GLIBC_TUNABLES";
constexpr const char* kHugePageHeap = "glibc.malloc.hugetlb=1";
// Marks the environment as set by the restart, so that the restarted program
// can hand its own children the environment the user gave it.
constexpr const char* kRestarted = "TORVANE_HUGE_PAGE_RESTART";

} // namespace

void RestartWithHugePageHeap(char** argv) {
    if (std::getenv(kRestarted) != nullptr) {
        // glibc read the tunable when this process started; programs it
        // starts (a viewer opened from the window) need not inherit it.
        ::unsetenv(kTunables);
        ::unsetenv(kRestarted);
        return;
    }
    if (std::getenv(kTunables) != nullptr)
        return;
    if (::setenv(kTunables, kHugePageHeap, 1) != 0 || ::setenv(kRestarted, "1", 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Still here: run without it, and keep the environment as it was.
    ::unsetenv(kTunables);
    ::unsetenv(kRestarted);
}

} // namespace torvane
