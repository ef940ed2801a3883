#include "core/HugePageHeap.h"

#include <cstdlib>
#include <unistd.h>

namespace torvane {

void RestartWithHugePageHeap(char** argv) {
    if (std::getenv("GLIBC_TUNABLES") != nullptr)
        return;
    if (::setenv("GLIBC_TUNABLES", "glibc.malloc.hugetlb=1", 1) != 0)
        return;
    ::execv("/proc/self/exe", argv);
    // Still here: run without it, and keep the environment as it was.
    ::unsetenv("GLIBC_TUNABLES");
}

} // namespace torvane
