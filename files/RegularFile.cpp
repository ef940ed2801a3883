// SPDX-License-Identifier: MIT
#include "files/RegularFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>

namespace torvane {

FileDescriptor OpenRegularFile(const std::filesystem::path& path, std::string* error) {
    auto fail = [error](std::string reason) {
        if (error)
            *error = std::move(reason);
        return FileDescriptor();
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        return fail(std::strerror(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fail(std::strerror(errno));
    if (S_ISDIR(st.st_mode))
        return fail("is a folder");
    if (!S_ISREG(st.st_mode))
        return fail("not a regular file");
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0)
        return fail(std::strerror(errno));
    return fd;
}

std::string ReadFileStart(const std::filesystem::path& path, size_t size) {
    FileDescriptor fd = OpenRegularFile(path);
    std::string bytes;
    if (!fd.valid())
        return bytes;
    bytes.resize(size);
    size_t filled = 0;
    while (filled < size) {
        ssize_t n =
            ReadSome(fd.get(), {reinterpret_cast<uint8_t*>(bytes.data()) + filled, size - filled});
        if (n <= 0)
            break;
        filled += static_cast<size_t>(n);
    }
    bytes.resize(filled);
    return bytes;
}

} // namespace torvane
