// SPDX-License-Identifier: MIT
#include "files/Backup.h"

#include "files/InterruptCleanup.h"
#include "files/TemporaryPath.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {
namespace {

constexpr int kNameAttempts = 32;

BackupResult Fail(std::string& failure, int error) {
    failure = std::strerror(error);
    return BackupResult::Failed;
}

// Errors of link() that say the file system has no hard links for this file.
bool LinksUnsupported(int error) {
    return error == EPERM || error == EOPNOTSUPP || error == EXDEV || error == EMLINK ||
           error == ENOSYS;
}

BackupResult RenameIntoBackup(const std::filesystem::path& file,
                              const std::filesystem::path& backup, std::string& failure) {
    if (std::rename(file.c_str(), backup.c_str()) == 0)
        return BackupResult::Kept;
    return errno == ENOENT ? BackupResult::NothingToKeep : Fail(failure, errno);
}

} // namespace

BackupResult KeepAsBackup(const std::filesystem::path& file, const std::filesystem::path& backup,
                          std::string& failure) {
    struct stat st {};
    if (::lstat(file.c_str(), &st) != 0)
        return errno == ENOENT ? BackupResult::NothingToKeep : Fail(failure, errno);
    if (S_ISDIR(st.st_mode)) {
        failure = "is a folder";
        return BackupResult::Failed;
    }
    for (int attempt = 0; attempt < kNameAttempts; ++attempt) {
        // Registered before it exists, so that no signal can leave it behind.
        const std::string link = FreshTemporaryName(file.parent_path());
        TemporaryPathGuard guard(link, TemporaryPathGuard::Kind::File);
        if (::link(file.c_str(), link.c_str()) != 0) {
            if (errno == EEXIST)
                continue;
            if (errno == ENOENT)
                return BackupResult::NothingToKeep; // removed meanwhile
            if (LinksUnsupported(errno))
                return RenameIntoBackup(file, backup, failure);
            return Fail(failure, errno);
        }
        if (std::rename(link.c_str(), backup.c_str()) == 0)
            return BackupResult::Kept;
        const int error = errno;
        ::unlink(link.c_str());
        return Fail(failure, error);
    }
    return Fail(failure, EEXIST);
}

FolderLock::FolderLock(const std::filesystem::path& folder)
    : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
    if (!fd_.valid())
        return;
    while (::flock(fd_.get(), LOCK_EX) != 0 && errno == EINTR) {
    }
}

} // namespace torvane
