// SPDX-License-Identifier: MIT
// Folders a run creates for its outputs, removed again at its end when the
// run left them empty: a run whose files all failed leaves no trace.
#pragma once

#include "messages/Result.h"

#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace torvane {

class CreatedFolders {
public:
    CreatedFolders() = default;
    ~CreatedFolders(); // removeEmpty()
    CreatedFolders(const CreatedFolders&) = delete;
    CreatedFolders& operator=(const CreatedFolders&) = delete;

    // Makes `folder` and those of its parents that are missing, remembering
    // each one it made; the system's reason when one cannot be made or
    // `folder` is something else than a folder.
    Result<void> create(const std::filesystem::path& folder);

    // Removes the folders made here that are empty now, the deepest first;
    // a folder that holds anything, whoever put it there, stays.
    void removeEmpty();

private:
    std::mutex mutex_; // runs that convert several files at once make folders from each
    std::vector<std::filesystem::path> made_; // in the order made: parents first
};

} // namespace torvane
