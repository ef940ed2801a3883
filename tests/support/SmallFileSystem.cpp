// SPDX-License-Identifier: MIT
#include "support/SmallFileSystem.h"

#include <string>
#include <sys/mount.h>

namespace torvane::testing {

// A failed mount, for example one made without privileges, is recorded in mounted_ rather than
// thrown; "size=" caps the tmpfs at `bytes`.
SmallFileSystem::SmallFileSystem(std::filesystem::path mountPoint, size_t bytes)
    : path_(std::move(mountPoint)) {
    std::filesystem::create_directories(path_);
    const std::string options = "size=" + std::to_string(bytes);
    mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
}

SmallFileSystem::~SmallFileSystem() {
    // MNT_DETACH unmounts lazily, so the unmount does not fail while files are still open.
    if (mounted_)
        ::umount2(path_.c_str(), MNT_DETACH);
}

bool SmallFileSystem::makeReadOnly() {
    // Remounts in place as read-only and returns whether that worked.
    return ::mount("tmpfs", path_.c_str(), "tmpfs", MS_REMOUNT | MS_RDONLY, nullptr) == 0;
}

} // namespace torvane::testing
