// Large drawings fill a lot of fresh memory at once; on transparent huge
// pages that costs a fraction of the page faults. glibc's allocator asks for
// them only when told so in the environment at process start.
#pragma once

namespace torvane {

// Restarts the running program once with glibc's huge-page tunable set,
// unless GLIBC_TUNABLES is already set. Returns only when no restart happened
// (already set, or the restart failed), so the caller just goes on.
void RestartWithHugePageHeap(char** argv);

} // namespace torvane
