// SPDX-License-Identifier: MIT
#include "files/RegularFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace torvane {

Result<OpenedFile> OpenRegularFile(const std::filesystem::path& path) {
    // O_NONBLOCK: opening a FIFO for reading would otherwise wait for a writer.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK));
    if (!fd.valid())
        return Fail(messages::SystemError(errno));
    struct stat st {};
    if (::fstat(fd.get(), &st) != 0)
        return Fail(messages::SystemError(errno));
    if (S_ISDIR(st.st_mode))
        return Fail({messages::MessageId::IsAFolder, {}});
    if (!S_ISREG(st.st_mode))
        return Fail({messages::MessageId::NotARegularFile, {}});
    // O_NONBLOCK stays: reads of a regular file wait for the disk whatever it
    // says, and clearing it would cost two more calls for every file.
    return OpenedFile{std::move(fd), static_cast<uint64_t>(st.st_size), st};
}

std::string ReadFileStart(const std::filesystem::path& path, size_t size) {
    Result<OpenedFile> file = OpenRegularFile(path);
    return file ? ReadFileStart(file->descriptor, size) : std::string();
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
