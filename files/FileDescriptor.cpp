// SPDX-License-Identifier: MIT
#include "files/FileDescriptor.h"

#include <cerrno>
#include <unistd.h>

namespace torvane {

// Without the self-check, reset() would close the descriptor and release() would then hand back
// -1.
FileDescriptor& FileDescriptor::operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
        reset();
        fd_ = other.release();
    }
    return *this;
}

// Gives up ownership without closing.
int FileDescriptor::release() {
    int fd = fd_;
    fd_ = -1;
    return fd;
}

void FileDescriptor::reset() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
}

bool FileDescriptor::close() {
    // release() runs first, so this object holds -1 afterwards even when the close fails.
    return ::close(release()) == 0;
}

ssize_t ReadSome(int fd, std::span<uint8_t> buffer) {
    for (;;) {
        ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

ssize_t ReadSomeAt(int fd, std::span<uint8_t> buffer, uint64_t offset) {
    for (;;) {
        ssize_t n = ::pread(fd, buffer.data(), buffer.size(), static_cast<off_t>(offset));
        if (n >= 0 || errno != EINTR)
            return n;
    }
}

namespace {

// Writes all of `data` through `writeSome`, which writes a first part of
// what it is given as write(2) does, retrying on EINTR and short writes.
template <class WriteSome>
bool WriteAllThrough(std::span<const uint8_t> data, WriteSome writeSome) {
    while (!data.empty()) {
        // A short write just shrinks `data`: for 10 bytes of which 4 are written, the next call
        // gets the last 6.
        ssize_t n = writeSome(data);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0) {
            // A write of zero bytes would loop forever, so it fails with errno set to EIO.
            if (n == 0)
                errno = EIO;
            return false;
        }
        data = data.subspan(static_cast<size_t>(n));
    }
    return true;
}

} // namespace

bool WriteAll(int fd, std::span<const uint8_t> data) {
    return WriteAllThrough(data, [fd](std::span<const uint8_t> rest) {
        return ::write(fd, rest.data(), rest.size());
    });
}

bool WriteAllAt(int fd, std::span<const uint8_t> data, uint64_t offset) {
    // `offset` is captured by reference and advances by each part written, so the next pwrite
    // continues where the last one stopped.
    return WriteAllThrough(data, [fd, &offset](std::span<const uint8_t> rest) {
        const ssize_t n = ::pwrite(fd, rest.data(), rest.size(), static_cast<off_t>(offset));
        if (n > 0)
            offset += static_cast<uint64_t>(n);
        return n;
    });
}

} // namespace torvane
