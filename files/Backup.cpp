// SPDX-License-Identifier: MIT
#include "files/Backup.h"

#include "files/InterruptCleanup.h"
#include "files/TemporaryPath.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <optional>
#include <sys/file.h>
#include <sys/stat.h>
#include <tuple>
#include <unistd.h>

namespace torvane {
namespace {

// How many fresh temporary names are tried when each one is already taken.
constexpr int kNameAttempts = 32;

Failure SystemFailure(int error) {
    return Fail(messages::SystemError(error));
}

// Errors of link() that say the file system has no hard links for this file.
bool LinksUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EMLINK ||
           error == ENOSYS;
}

Result<BackupResult> RenameIntoBackup(const std::filesystem::path& file,
                                      const std::filesystem::path& backup) {
    // When `file` is gone by the time of the rename, there is nothing to keep rather than a
    // failure.
    if (std::rename(file.c_str(), backup.c_str()) == 0)
        return BackupResult::Kept;
    return errno == ENOENT ? Result<BackupResult>(BackupResult::NothingToKeep)
                           : SystemFailure(errno);
}

FileDescriptor OpenFolder(const std::filesystem::path& folder) {
    return FileDescriptor(
        ::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
}

// An invalid descriptor leaves the steps unlocked; only EINTR retries, and any other failure also
// goes on unlocked.
void LockExclusively(const FileDescriptor& fd) {
    if (!fd.valid())
        return;
    while (::flock(fd.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
}

} // namespace

Result<BackupResult> KeepAsBackup(const std::filesystem::path& file,
                                  const std::filesystem::path& backup) {
    struct stat st {};
    // lstat judges a symbolic link at `file` itself, not what it points to.
    if (::lstat(file.c_str(), &st) != 0)
        return errno == ENOENT ? Result<BackupResult>(BackupResult::NothingToKeep)
                               : SystemFailure(errno);
    if (S_ISDIR(st.st_mode))
        return Fail({messages::MessageId::IsAFolder, {}});
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // Registered before it exists, so that no signal can leave it behind.
        const std::string link = FreshTemporaryName(file.parent_path());
        // The guard is built before link() runs, so the name is registered before the file exists.
        TemporaryPathGuard guard(link, TemporaryPathGuard::Kind::File);
        std::optional<CreatingTemporary> creating(std::in_place);
        // EEXIST means the fresh name was taken meanwhile, so another one is tried.
        if (::link(file.c_str(), link.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            if (errno == ENOENT)
                return BackupResult::NothingToKeep; // removed meanwhile
            if (LinksUnsupported(errno))
                return RenameIntoBackup(file, backup);
            return SystemFailure(errno);
        }
        // The link exists now, so the creating step is over before the rename.
        creating.reset();
        // Renaming the link over `backup` replaces any older backup in one step while `file` keeps
        // its own name.
        if (std::rename(link.c_str(), backup.c_str()) == 0)
            return BackupResult::Kept;
        // errno is saved first because unlink may overwrite it.
        const int error = errno;
        ::unlink(link.c_str());
        return SystemFailure(error);
    }
    // Every name tried was taken.
    return SystemFailure(EEXIST);
}

FolderLock::FolderLock(const std::filesystem::path& folder) : fd_(OpenFolder(folder)) {
    LockExclusively(fd_);
}

// Folders are told apart by device and inode, so "img" and "./img" are locked once.
FolderLocks::FolderLocks(const std::vector<std::filesystem::path>& folders) {
    for (const std::filesystem::path& folder : folders) {
        FileDescriptor fd = OpenFolder(folder);
        struct stat st {};
        // A folder that cannot be opened or was already added is skipped.
        if (!fd.valid() || ::fstat(fd.get(), &st) != 0 || holds(folder))
            continue;
        locked_.push_back({st.st_dev, st.st_ino, std::move(fd)});
    }
    // Locking in device-then-inode order gives every run the same order for the same folders.
    std::sort(locked_.begin(), locked_.end(), [](const Locked& a, const Locked& b) {
        return std::tie(a.device, a.inode) < std::tie(b.device, b.inode);
    });
    for (const Locked& folder : locked_)
        LockExclusively(folder.fd);
}

bool FolderLocks::holds(const std::filesystem::path& folder) const {
    struct stat st {};
    if (::stat(folder.empty() ? "." : folder.c_str(), &st) != 0)
        return false;
    return std::any_of(locked_.begin(), locked_.end(), [&](const Locked& locked) {
        return locked.device == st.st_dev && locked.inode == st.st_ino;
    });
}

} // namespace torvane
