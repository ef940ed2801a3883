// SPDX-License-Identifier: MIT
#include "files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace torvane {

FileDescriptor OpenRegularFile(const std::filesystem::path& path, messages::Message* error) {
    return OpenRegularFileWithSize(path, error).descriptor;
}

OpenedFile OpenRegularFileWithSize(const std::filesystem::path& path, messages::Message* error) {
    auto fail = [error](messages::Message reason) {
        if (error)
            *error = std::move(reason);
        return OpenedFile();
    };
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        return fail(messages::SystemError(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return fail(messages::SystemError(errno));
    if (S_ISDIR(st.st_mode))
        return fail({messages::MessageId::IsAFolder, {}});
    if (!S_ISREG(st.st_mode))
        return fail({messages::MessageId::NotARegularFile, {}});
    // O_NONBLOCK stays: reads of a regular file wait for the disk whatever it
    // says, and clearing it would cost two more calls for every file.
    return {std::move(fd), static_cast<uint64_t>(st.st_size), st};
}

std::string ReadFileStart(const std::filesystem::path& path, size_t size) {
    return ReadFileStart(OpenRegularFile(path), size);
}

std::string ReadFileStart(const FileDescriptor& fd, size_t size) {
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
