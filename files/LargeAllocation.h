// SPDX-License-Identifier: MIT
// Memory for large arrays, asked for as transparent huge pages: a drawing of
// a million entities fills its chunks at once, and on huge pages that costs
// a fraction of the page faults.
#pragma once

#include <cstddef>

namespace torvane {

// Blocks of at least this size are aligned to huge pages and marked for them.
inline constexpr size_t kHugePageSize = size_t{2} << 20;

// Room that AllocateLarge(bytes) takes from the system.
constexpr size_t LargeAllocationSize(size_t bytes) {
    return bytes < kHugePageSize ? bytes : (bytes + kHugePageSize - 1) & ~(kHugePageSize - 1);
}

// Allocates `bytes` (throws std::bad_alloc); release with FreeLarge and the
// same size.
void* AllocateLarge(size_t bytes);
void FreeLarge(void* block, size_t bytes) noexcept;

} // namespace torvane
