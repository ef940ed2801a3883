// SPDX-License-Identifier: MIT
// Memory for the pixels of a picture. A sheet drawn 2000 pixels wide is 11 MiB
// written once; taken 4 KiB at a time from the kernel, its page faults cost
// more than drawing it. A large buffer comes straight from the kernel instead,
// aligned to 2 MiB and marked for huge pages (a few faults in place of
// thousands), and it is zero already, so the pixels are not cleared twice.
// Header-only: the rasteriser module fills the buffer and the program frees
// it, each with its own copy of this code.
#pragma once

#include <sys/mman.h>

#include <cstdint>
#include <cstdlib>
#include <new>
#include <utility>

namespace torvane::cli {

namespace pixel_memory {

inline constexpr size_t kHugePage = size_t(2) << 20;

// Below this a buffer is an ordinary zeroed allocation.
inline constexpr size_t kMappedFrom = kHugePage;

inline size_t MappedLength(size_t bytes) {
    return (bytes + kHugePage - 1) / kHugePage * kHugePage;
}

// `bytes` of zeroed memory; throws std::bad_alloc when there is none.
inline void* Allocate(size_t bytes) {
    if (bytes < kMappedFrom) {
        void* memory = std::calloc(bytes == 0 ? 1 : bytes, 1);
        if (memory == nullptr)
            throw std::bad_alloc();
        return memory;
    }
    // Mapped with room to spare, then trimmed to the aligned part.
    const size_t length = MappedLength(bytes);
    void* mapped = ::mmap(nullptr, length + kHugePage, PROT_READ | PROT_WRITE,
                          MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    const auto start = reinterpret_cast<uintptr_t>(mapped);
    const uintptr_t aligned = (start + kHugePage - 1) & ~uintptr_t(kHugePage - 1);
    if (aligned > start)
        ::munmap(mapped, aligned - start);
    if (const size_t tail = start + kHugePage - aligned; tail > 0)
        ::munmap(reinterpret_cast<void*>(aligned + length), tail);
    // Only advice: without huge pages the buffer works all the same.
    ::madvise(reinterpret_cast<void*>(aligned), length, MADV_HUGEPAGE);
    return reinterpret_cast<void*>(aligned);
}

inline void Release(void* memory, size_t bytes) noexcept {
    if (bytes < kMappedFrom)
        std::free(memory);
    else
        ::munmap(memory, MappedLength(bytes));
}

} // namespace pixel_memory

// An allocator for pixel vectors: zeroed memory from pixel_memory, and
// elements default-initialised (left as the zeros they are) rather than
// cleared again.
template <class T> struct PixelAllocator {
    using value_type = T;

    PixelAllocator() = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) noexcept {}

    T* allocate(size_t n) {
        if (n > size_t(-1) / sizeof(T))
            throw std::bad_alloc();
        return static_cast<T*>(pixel_memory::Allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { pixel_memory::Release(p, n * sizeof(T)); }

    template <class U> void construct(U* p) { ::new (static_cast<void*>(p)) U; }
    template <class U, class... Args> void construct(U* p, Args&&... args) {
        ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const PixelAllocator&, const PixelAllocator&) { return true; }
};

} // namespace torvane::cli
