// SPDX-License-Identifier: MIT
// What a source file looked like when its conversion began: an editor that
// saves in place changes its times, one that saves a new file changes its
// inode, and either may change its size. A conversion that reads a source
// more than once compares the stamp before the first read with the one after
// the last, so that it never writes a mix of two versions of the drawing.
#pragma once

#include <compare>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <sys/stat.h>
#include <sys/types.h>

namespace torvane {

struct SourceStamp {
    dev_t device = 0;
    ino_t inode = 0;
    int64_t size = 0;
    int64_t modifiedSeconds = 0;
    int64_t modifiedNanoseconds = 0;
    int64_t changedSeconds = 0;
    int64_t changedNanoseconds = 0;

    bool operator==(const SourceStamp&) const = default;
};

// The stamp of the file `path` names now, links followed; nothing when it
// cannot be looked at.
std::optional<SourceStamp> StampOf(const std::filesystem::path& path);
// The stamp of a file as fstat or stat described it.
SourceStamp StampOf(const struct stat& status);

} // namespace torvane
