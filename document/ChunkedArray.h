// SPDX-License-Identifier: MIT
// An append-only array kept in chunks that never move once allocated.
//
// Chunks double in size from one element up to just below a huge page (2 MiB);
// after that each chunk fills two huge pages. A drawing of a million entities
// therefore grows without copying what was read and needs few allocations, and
// a block definition holding a handful of entities takes only a few bytes more
// than those entities.
#pragma once

#include "files/LargeAllocation.h"

#include <algorithm>
#include <bit>
#include <cstddef>
#include <iterator>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace torvane {

// Room that one heap allocation of `bytes` takes, as glibc's malloc lays it
// out: an 8-byte header, 16-byte steps, 32 bytes at least.
constexpr size_t AllocationCost(size_t bytes) {
    return bytes == 0 ? 0 : std::max<size_t>(32, (bytes + 8 + 15) & ~size_t{15});
}

// Room that AllocateLarge(bytes) takes: a heap block, or whole huge pages.
constexpr size_t LargeCost(size_t bytes) {
    return bytes < kHugePageSize ? AllocationCost(bytes) : LargeAllocationSize(bytes);
}

template <class T> class ChunkedArray {
    static_assert(alignof(T) <= alignof(std::max_align_t), "chunks come from malloc");

public:
    using value_type = T;

    template <class Array, class Value> class Iterator {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = Value*;
        using reference = Value&;

        Iterator() = default;
        Iterator(Array* array, size_t index) : array_(array), index_(index) {}
        Value& operator*() const { return (*array_)[index_]; }
        Value* operator->() const { return &(*array_)[index_]; }
        Iterator& operator++() {
            ++index_;
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++index_;
            return old;
        }
        bool operator==(const Iterator& other) const { return index_ == other.index_; }

    private:
        Array* array_ = nullptr;
        size_t index_ = 0;
    };
    using iterator = Iterator<ChunkedArray, T>;
    using const_iterator = Iterator<const ChunkedArray, const T>;

    ChunkedArray() = default;
    ChunkedArray(const ChunkedArray& other) {
        for (const T& value : other)
            push_back(value);
    }
    ChunkedArray(ChunkedArray&& other) noexcept
        : chunks_(std::move(other.chunks_)), size_(std::exchange(other.size_, 0)),
          next_(std::exchange(other.next_, nullptr)),
          chunkEnd_(std::exchange(other.chunkEnd_, nullptr)) {}
    ChunkedArray& operator=(const ChunkedArray& other) {
        if (this != &other) {
            ChunkedArray copy(other);
            swap(copy);
        }
        return *this;
    }
    ChunkedArray& operator=(ChunkedArray&& other) noexcept {
        ChunkedArray taken(std::move(other));
        swap(taken);
        return *this;
    }
    ~ChunkedArray() { release(); }

    void swap(ChunkedArray& other) noexcept {
        chunks_.swap(other.chunks_);
        std::swap(size_, other.size_);
        std::swap(next_, other.next_);
        std::swap(chunkEnd_, other.chunkEnd_);
    }

    size_t size() const { return size_; }
    bool empty() const { return size_ == 0; }

    T& operator[](size_t i) { return element(i); }
    const T& operator[](size_t i) const { return const_cast<ChunkedArray*>(this)->element(i); }
    T& at(size_t i) {
        checkIndex(i);
        return element(i);
    }
    const T& at(size_t i) const {
        checkIndex(i);
        return (*this)[i];
    }
    T& back() { return element(size_ - 1); }
    const T& back() const { return (*this)[size_ - 1]; }

    iterator begin() { return {this, 0}; }
    iterator end() { return {this, size_}; }
    const_iterator begin() const { return {this, 0}; }
    const_iterator end() const { return {this, size_}; }

    template <class... Args> T& emplace_back(Args&&... args) {
        if (next_ == chunkEnd_)
            startChunk();
        T* slot = std::construct_at(next_, std::forward<Args>(args)...);
        ++next_;
        ++size_;
        return *slot;
    }
    void push_back(const T& value) { emplace_back(value); }
    void push_back(T&& value) { emplace_back(std::move(value)); }

    void clear() {
        release();
        chunks_.clear();
        chunks_.shrink_to_fit();
    }

    bool operator==(const ChunkedArray& other) const {
        if (size_ != other.size_)
            return false;
        for (size_t i = 0; i < size_; ++i) {
            if (!((*this)[i] == other[i]))
                return false;
        }
        return true;
    }

    // Heap room of the chunks and the chunk list (AllocationCost of each).
    size_t heapBytes() const { return HeapBytesFor(size_); }

    // Heap room of an array of `size` elements grown by appending: the chunk
    // list doubles as it grows, as a vector's does.
    static size_t HeapBytesFor(size_t size) {
        if (size == 0)
            return 0;
        const size_t chunks = locate(size - 1).first + 1;
        size_t bytes = AllocationCost(std::bit_ceil(chunks) * sizeof(T*));
        for (size_t c = 0; c < chunks; ++c)
            bytes += LargeCost(chunkCapacity(c) * sizeof(T));
        return bytes;
    }

private:
    // Chunks 0 .. kGrowingChunks-1 hold 1, 2, 4, ... elements, each below a
    // huge page; later ones hold kFullChunk each and fill two huge pages
    // nearly to the end, so that faulting them in wastes little.
    static constexpr size_t kTargetChunkBytes = 2 * kHugePageSize;
    static constexpr size_t kFullChunk = std::max<size_t>(kTargetChunkBytes / sizeof(T), 1);
    static constexpr size_t kGrowingChunks =
        std::bit_width(std::max<size_t>((kHugePageSize - 1) / sizeof(T), 1));
    static constexpr size_t kGrowingElements = (size_t{1} << kGrowingChunks) - 1;

    static size_t chunkCapacity(size_t chunk) {
        return chunk < kGrowingChunks ? size_t{1} << chunk : kFullChunk;
    }
    static std::pair<size_t, size_t> locate(size_t i) {
        if (i < kGrowingElements) {
            size_t chunk = std::bit_width(i + 1) - 1;
            return {chunk, i + 1 - (size_t{1} << chunk)};
        }
        size_t j = i - kGrowingElements;
        return {kGrowingChunks + j / kFullChunk, j % kFullChunk};
    }
    T& element(size_t i) {
        auto [chunk, offset] = locate(i);
        return chunks_[chunk][offset];
    }
    void checkIndex(size_t i) const {
        if (i >= size_)
            throw std::out_of_range("ChunkedArray index out of range");
    }
    // Appending fills the last chunk; when it is full, a new one begins.
    void startChunk() {
        size_t capacity = chunkCapacity(chunks_.size());
        chunks_.push_back(nullptr);
        try {
            chunks_.back() = static_cast<T*>(AllocateLarge(capacity * sizeof(T)));
        } catch (...) {
            chunks_.pop_back();
            throw;
        }
        next_ = chunks_.back();
        chunkEnd_ = next_ + capacity;
    }
    void release() noexcept {
        for (size_t c = 0; c < chunks_.size(); ++c) {
            size_t capacity = chunkCapacity(c);
            size_t used = std::min(capacity, size_ - std::min(size_, firstIndexOf(c)));
            std::destroy_n(chunks_[c], used);
            FreeLarge(chunks_[c], capacity * sizeof(T));
        }
        size_ = 0;
        next_ = chunkEnd_ = nullptr;
    }
    static size_t firstIndexOf(size_t chunk) {
        if (chunk < kGrowingChunks)
            return (size_t{1} << chunk) - 1;
        return kGrowingElements + (chunk - kGrowingChunks) * kFullChunk;
    }

    std::vector<T*> chunks_;
    size_t size_ = 0;
    T* next_ = nullptr;     // where the next element goes
    T* chunkEnd_ = nullptr; // end of the last chunk
};

} // namespace torvane
