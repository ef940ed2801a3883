// SPDX-License-Identifier: MIT
#include "files/LargeAllocation.h"

#include <cstdint>
#include <cstdlib>
#include <new>
#include <sys/mman.h>

namespace torvane {

void* AllocateLarge(size_t bytes) {
    if (bytes < kHugePageSize) {
        void* block = std::malloc(bytes == 0 ? 1 : bytes);
        if (block == nullptr)
            throw std::bad_alloc();
        return block;
    }
    // Mapped with room to spare, then trimmed to a huge-page boundary on both sides.
    const size_t size = LargeAllocationSize(bytes);
    const size_t mapped = size + kHugePageSize;
    void* area =
        ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED)
        throw std::bad_alloc();
    auto* start = static_cast<uint8_t*>(area);
    auto* aligned = reinterpret_cast<uint8_t*>(
        (reinterpret_cast<uintptr_t>(start) + kHugePageSize - 1) & ~(kHugePageSize - 1));
    if (aligned > start)
        ::munmap(start, static_cast<size_t>(aligned - start));
    const size_t tail = static_cast<size_t>(start + mapped - (aligned + size));
    if (tail > 0)
        ::munmap(aligned + size, tail);
    // Only advice: without transparent huge pages the block works as well.
    ::madvise(aligned, size, MADV_HUGEPAGE);
    return aligned;
}

void FreeLarge(void* block, size_t bytes) noexcept {
    if (bytes < kHugePageSize)
        std::free(block);
    else if (block != nullptr)
        ::munmap(block, LargeAllocationSize(bytes));
}

} // namespace torvane
