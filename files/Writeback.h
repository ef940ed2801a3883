// SPDX-License-Identifier: MIT
// Early writeback of a file being written: the disk works on the first
// megabytes while the program produces the next ones, so that the fsync that
// ends the file waits only for its tail.
#pragma once

#include <cstdint>

namespace torvane {

// Bytes written between two requests to start writing back.
inline constexpr uint64_t kWritebackStep = uint64_t{8} << 20;

// Asks the system to start writing `length` bytes of the open file from
// `offset` to disk, without waiting. Nothing happens where this cannot be
// done; the fsync that follows reports any failure.
void StartWriteback(int fd, uint64_t offset, uint64_t length) noexcept;

} // namespace torvane
