// SPDX-License-Identifier: MIT
// File-system steps of image post-processing. None of them follows a
// symbolic link: a link in the destination folder was not written by the
// conversion and is neither read, replaced nor deleted.
#pragma once

#include <cstdint>
#include <filesystem>

namespace torvane {

// True when `path` names a regular file (not a folder, not a link).
bool IsRegularFile(const std::filesystem::path& path);

// Deletes the regular file at `path`; false when there was none or it stayed.
bool RemoveRegularFile(const std::filesystem::path& path);

// Renames `from` to `to` unless something already exists at `to`, which is
// never replaced. Falls back to link + unlink where the file system has no
// atomic no-replace rename. False when the rename did not happen.
bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to);

// Sets the modification time of `path` from a gzip MTIME. The seconds are
// read as a local wall-clock time, as a DOS date holds it: rounded down to
// two seconds and only for the years 1980 to 2107. False when the time is
// out of that range (MTIME 0 included) or could not be set.
bool SetModificationTimeAsLocalDosTime(const std::filesystem::path& path, uint32_t seconds);

} // namespace torvane
