// SPDX-License-Identifier: MIT
// Opening files that are read whole: only regular files, and never a wait on
// a FIFO or a device that happens to carry a drawing's name.
#pragma once

#include "files/FileDescriptor.h"
#include "messages/Result.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/stat.h>

namespace torvane {

// A regular file opened for reading, and its size and status then.
struct OpenedFile {
    FileDescriptor descriptor;
    uint64_t size = 0;
    struct stat status {};
};

// Opens `path` (following links) for reading when it is a regular file; else
// why not: the system's error, "is a folder" or "not a regular file". Never
// blocks on a FIFO or a device.
Result<OpenedFile> OpenRegularFile(const std::filesystem::path& path);

// Up to `size` bytes from the start of the regular file `path`; fewer when the
// file is shorter, none when it cannot be opened as a regular file.
std::string ReadFileStart(const std::filesystem::path& path, size_t size);
// The same from `fd`, a regular file opened above and not yet read.
std::string ReadFileStart(const FileDescriptor& fd, size_t size);

} // namespace torvane
