// SPDX-License-Identifier: MIT
#include "support/FolderSnapshot.h"

#include "support/TempDir.h"

namespace torvane::testing {

namespace fs = std::filesystem;

// The whole file goes into a std::string byte for byte, zero bytes included, so binary files
// compare exactly.
std::string BytesOf(const fs::path& file) {
    std::vector<uint8_t> bytes = ReadFile(file);
    return std::string(bytes.begin(), bytes.end());
}

FolderSnapshot SnapshotOf(const fs::path& root) {
    FolderSnapshot snapshot;
    // is_symlink is checked first because is_directory follows links, so a link to a folder would
    // otherwise be recorded as "<folder>". Keys are paths relative to root, and the map keeps them
    // sorted.
    for (const fs::directory_entry& entry : fs::recursive_directory_iterator(root)) {
        const std::string name = entry.path().lexically_relative(root).string();
        if (entry.is_symlink())
            snapshot[name] = "-> " + fs::read_symlink(entry.path()).string();
        else if (entry.is_directory())
            snapshot[name] = "<folder>";
        else
            snapshot[name] = BytesOf(entry.path());
    }
    return snapshot;
}

} // namespace torvane::testing
