// SPDX-License-Identifier: MIT
// A private folder under the system's temporary folder that lives as long as
// its owner and is removed with everything in it.
#pragma once

#include <filesystem>

namespace torvane {

class ScratchFolder {
public:
    ScratchFolder(); // path() is empty when no folder could be made
    ~ScratchFolder();
    ScratchFolder(const ScratchFolder&) = delete;
    ScratchFolder& operator=(const ScratchFolder&) = delete;

    const std::filesystem::path& path() const { return path_; }

private:
    std::filesystem::path path_;
};

} // namespace torvane
