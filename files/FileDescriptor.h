// SPDX-License-Identifier: MIT
// An owned POSIX file descriptor and the loops that read and write through it.
#pragma once

#include <cstdint>
#include <span>
#include <sys/types.h>

namespace torvane {

// Closes the descriptor it holds when it goes out of scope.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    ~FileDescriptor() { reset(); }
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept;
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    bool valid() const { return fd_ >= 0; }
    int get() const { return fd_; }
    int release();
    void reset();
    // Closes now; false (with errno set) when the close reports a failed write.
    bool close();

private:
    int fd_ = -1;
};

// Reads up to `buffer.size()` bytes, retrying on EINTR: the count read
// (0 at the end of the file) or -1 with errno set.
ssize_t ReadSome(int fd, std::span<uint8_t> buffer);

// Reads up to `buffer.size()` bytes from `offset` on, without moving the
// descriptor's position (so that several readers can share it), retrying on
// EINTR: the count read (0 at the end of the file) or -1 with errno set.
ssize_t ReadSomeAt(int fd, std::span<uint8_t> buffer, uint64_t offset);

// Writes all of `data`, retrying on EINTR and short writes; false with errno set.
bool WriteAll(int fd, std::span<const uint8_t> data);
// The same at `offset`, leaving the file position where it is.
bool WriteAllAt(int fd, std::span<const uint8_t> data, uint64_t offset);

} // namespace torvane
