// A file built under a temporary name beside its final place, so that a
// failure never leaves a half-written file under the final name.
#pragma once

#include "images/FileDescriptor.h"

#include <filesystem>

namespace torvane {

class TemporaryFile {
public:
    // Creates a new, empty, hidden file in `folder`. Throws FileCreationError
    // naming `target` (the file it stands for) when that fails.
    TemporaryFile(const std::filesystem::path& folder, const std::filesystem::path& target);
    // Removes the temporary file unless it was moved into place.
    ~TemporaryFile();
    TemporaryFile(const TemporaryFile&) = delete;
    TemporaryFile& operator=(const TemporaryFile&) = delete;

    int fd() const { return fd_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // Closes the file and renames it to `target`, replacing what is there.
    // Throws FileCreationError when the close or the rename fails.
    void commit();

private:
    std::filesystem::path path_;
    std::filesystem::path target_;
    FileDescriptor fd_;
    bool committed_ = false;
};

} // namespace torvane
