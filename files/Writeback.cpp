// SPDX-License-Identifier: MIT
#include "files/Writeback.h"

#include <fcntl.h>

namespace torvane {

// On Linux only, asks the kernel to start writing the range's dirty pages and returns without
// waiting; the call's result is ignored.
void StartWriteback(int fd, uint64_t offset, uint64_t length) noexcept {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    ::sync_file_range(fd, static_cast<off_t>(offset), static_cast<off_t>(length),
                      SYNC_FILE_RANGE_WRITE);
#else
    (void)fd;
    (void)offset;
    (void)length;
#endif
}

} // namespace torvane
