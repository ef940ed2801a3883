// SPDX-License-Identifier: MIT
#include "images/FileOperations.h"

#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <stdio.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {
namespace {

constexpr int kFirstDosYear = 1980;
constexpr int kLastDosYear = 2107;

#ifdef RENAME_NOREPLACE
// Errors by which renameat2 says that this kernel or file system cannot
// rename without replacing.
bool NoReplaceUnsupported(int error) {
    return error == EINVAL || error == ENOSYS || error == EOPNOTSUPP;
}
#endif

} // namespace

bool IsRegularFile(const std::filesystem::path& path) {
    struct stat info {};
    return ::lstat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

bool RemoveRegularFile(const std::filesystem::path& path) {
    return IsRegularFile(path) && ::unlink(path.c_str()) == 0;
}

bool RenameNoReplace(const std::filesystem::path& from, const std::filesystem::path& to) {
#ifdef RENAME_NOREPLACE
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0)
        return true;
    if (!NoReplaceUnsupported(errno))
        return false;
    // link() fails when `to` exists, so nothing is replaced here either.
    if (::link(from.c_str(), to.c_str()) != 0)
        return false;
    ::unlink(from.c_str());
    return true;
#else
    // The browser module has neither renameat2 nor links; its file system is
    // its own, in memory and used by one thread, so nothing can appear at
    // `to` between this look and the rename.
    struct stat info {};
    if (::lstat(to.c_str(), &info) == 0) {
        errno = EEXIST;
        return false;
    }
    if (errno != ENOENT)
        return false;
    return ::rename(from.c_str(), to.c_str()) == 0;
#endif
}

bool SetModificationTimeAsLocalDosTime(const std::filesystem::path& path, uint32_t seconds) {
    std::time_t asUtc = static_cast<std::time_t>(seconds);
    std::tm fields{};
    if (::gmtime_r(&asUtc, &fields) == nullptr)
        return false;
    int year = fields.tm_year + 1900;
    if (year < kFirstDosYear || year > kLastDosYear)
        return false;
    fields.tm_sec &= ~1;
    fields.tm_isdst = -1;
    std::time_t local = std::mktime(&fields);
    if (local == static_cast<std::time_t>(-1))
        return false;
    struct timespec times[2] = {{0, UTIME_OMIT}, {local, 0}};
    return ::utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace torvane
