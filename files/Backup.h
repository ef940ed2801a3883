// SPDX-License-Identifier: MIT
// Keeping the previous version of a file as its backup while a new version
// replaces it, safely against other programs writing into the same folder.
#pragma once

#include "files/FileDescriptor.h"
#include "messages/Result.h"

#include <filesystem>
#include <string>
#include <vector>

namespace torvane {

enum class BackupResult { NothingToKeep, Kept };

// Makes `backup` hold the file now at `file`, replacing an older backup in
// one step. `file` keeps its name meanwhile (a hard link is made and renamed;
// where the file system has no hard links the file itself is renamed).
// NothingToKeep also when another program removed the file just now; the
// system's reason when it fails. A folder at `file` is never moved.
Result<BackupResult> KeepAsBackup(const std::filesystem::path& file,
                                  const std::filesystem::path& backup);

// An exclusive lock on a folder for the few steps that replace a file in it:
// two runs into one folder then take turns, and each one's file becomes the
// other's backup instead of being lost. Where the file system cannot lock,
// the steps run unlocked.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder);

private:
    FileDescriptor fd_;
};

// The locks of several folders at once, for a step that writes into more
// than one (a drawing and its images): each folder is locked once, however
// it is spelled, and always in the same order, so that two runs locking the
// same folders cannot wait for each other.
class FolderLocks {
public:
    explicit FolderLocks(const std::vector<std::filesystem::path>& folders);
    // Whether `folder` is one of the folders locked here.
    bool holds(const std::filesystem::path& folder) const;

private:
    struct Locked {
        dev_t device;
        ino_t inode;
        FileDescriptor fd;
    };
    std::vector<Locked> locked_;
};

} // namespace torvane
