// SPDX-License-Identifier: MIT
// Reading folders for the folder tree and the file list: which entries are
// shown, in the order the file system returns them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>

namespace torvane::ui {

// A file as the file list shows it.
struct FolderFile {
    std::string name; // bytes as on disk
    uint64_t size = 0;
    std::filesystem::file_time_type modified{};
    bool readOnly = false;
};

// A sub-folder as the folder tree shows it.
struct Subfolder {
    std::string name;    // bytes as on disk
    bool isLink = false; // a symbolic link to a folder
};

enum class Enumeration { Complete, Stopped };

// Hidden entries (names beginning with ".") are never listed.
bool IsHiddenName(std::string_view name);

// True when the current user may not write the file: the write bit of the
// owner, group or others class that applies to the user is clear. Root is not
// treated specially, so a file without write bits counts as read-only for it too.
bool IsReadOnly(const std::filesystem::path& path);

// Calls `onFile` for each regular, non-hidden file of `folder` whose name
// matches `pattern` (see MatchesPattern), in enumeration order. `stop` is asked
// before every entry; true ends the enumeration. A folder that cannot be read
// lists nothing.
Enumeration ListFiles(const std::filesystem::path& folder, std::string_view pattern,
                      const std::function<bool()>& stop,
                      const std::function<void(const FolderFile&)>& onFile);

// Calls `onFolder` for each non-hidden sub-folder of `folder`, in enumeration
// order. `stop` is asked before every entry after the first; true ends the
// enumeration. A folder that cannot be read has no sub-folders.
Enumeration ListSubfolders(const std::filesystem::path& folder, const std::function<bool()>& stop,
                           const std::function<void(const Subfolder&)>& onFolder);

} // namespace torvane::ui
