// SPDX-License-Identifier: MIT
// Fuzz inputs as files: the readers take paths, so each input is placed in a
// memory-backed file and named through /proc/self/fd.
#pragma once

#include "files/FileDescriptor.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace torvane::fuzz {

class MemoryFile {
public:
    MemoryFile(const uint8_t* data, size_t size)
        : file_(::memfd_create("fuzz-input", MFD_CLOEXEC)) {
        if (file_.valid())
            WriteAll(file_.get(), {data, size});
    }

    std::filesystem::path path() const { return "/proc/self/fd/" + std::to_string(file_.get()); }

private:
    FileDescriptor file_;
};

// A scratch folder on a memory file system, emptied for every input.
inline std::filesystem::path ScratchFolder(const char* name) {
    std::filesystem::path folder =
        std::filesystem::path("/dev/shm") /
        (std::string("torvane-fuzz-") + name + "-" + std::to_string(::getpid()));
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    return folder;
}

} // namespace torvane::fuzz
