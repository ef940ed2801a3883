// SPDX-License-Identifier: MIT
#include "files/AbandonedTemporaries.h"

#include "files/FileDescriptor.h"
#include "files/TemporaryPath.h"

#include <algorithm>
#include <cerrno>
#include <ctime>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Age runs from the later of the last content change and the last status change, so either kind of
// change restarts the wait; with minimumAge 60 and the later stamp 45 seconds old, the entry is
// kept.
bool OldEnough(const struct stat& st, std::chrono::seconds minimumAge) {
    const std::time_t now = std::time(nullptr);
    const std::time_t changed = std::max(st.st_mtim.tv_sec, st.st_ctim.tv_sec);
    return now - changed >= minimumAge.count();
}

// Whether nobody holds the entry's lock: it is then taken until `fd` closes.
bool TakeOwnersLock(const FileDescriptor& fd) {
    for (;;) {
        // Non-blocking, so an entry locked by a live run is skipped rather than waited for.
        if (::flock(fd.get(), LOCK_EX | LOCK_NB) == 0)
            return true;
        if (errno != EINTR)
            return false;
    }
}

bool RemoveIfAbandoned(const fs::path& path, std::chrono::seconds minimumAge) {
    // O_NOFOLLOW makes a symbolic link fail to open, so a link is never followed; O_NONBLOCK keeps
    // a FIFO from blocking the open before the type check rejects it.
    FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    struct stat st {};
    if (!fd.valid() || ::fstat(fd.get(), &st) != 0)
        return false;
    if (!S_ISREG(st.st_mode) && !S_ISDIR(st.st_mode))
        return false;
    // The lock taken here stays held by `fd` until this function returns, so the removal below
    // happens while no other run can take it.
    if (!OldEnough(st, minimumAge) || !TakeOwnersLock(fd))
        return false;
    std::error_code ec;
    if (S_ISDIR(st.st_mode))
        return fs::remove_all(path, ec) > 0 && !ec;
    return ::unlink(path.c_str()) == 0;
}

} // namespace

int RemoveAbandonedTemporaries(const fs::path& folder, std::chrono::seconds minimumAge) {
    int removed = 0;
    std::error_code ec;
    // An empty folder means the current one.
    fs::directory_iterator entries(folder.empty() ? fs::path(".") : folder, ec);
    // A read error ends the loop and keeps the count removed so far.
    for (; !ec && entries != fs::directory_iterator(); entries.increment(ec)) {
        const fs::path& path = entries->path();
        if (IsTemporaryName(path.filename().string()) && RemoveIfAbandoned(path, minimumAge))
            ++removed;
    }
    return removed;
}

} // namespace torvane
