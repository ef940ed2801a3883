/*
 * Writes bytes to a file so that it is replaced in one step: they go to a sibling temporary file
 * made by mkstemp, which is synced and closed before being renamed over the target. UniqueFd
 * closes the descriptor on any early return, and TemporaryFileGuard deletes the temporary file
 * unless commit() runs after a successful rename. Each step must succeed before the next, so a
 * failed write, sync or close never reaches the rename and the target keeps its old content. The
 * public entry turns any exception into false.
 */
#include "settings/AtomicFile.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <string>
#include <system_error>
#include <unistd.h>

namespace torvane {
namespace {

// Owns an open file descriptor.
class UniqueFd {
public:
    explicit UniqueFd(int fd) : fd_(fd) {}
    ~UniqueFd() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    UniqueFd(const UniqueFd&) = delete;
    UniqueFd& operator=(const UniqueFd&) = delete;

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    // Closes now so that a failing close (delayed write error) can be seen.
    bool close() {
        int fd = fd_;
        fd_ = -1;
        return ::close(fd) == 0;
    }

private:
    int fd_;
};

// Removes the temporary file unless the rename took it over.
class TemporaryFileGuard {
public:
    explicit TemporaryFileGuard(std::string path) : path_(std::move(path)) {}
    ~TemporaryFileGuard() {
        if (!committed_) {
            ::unlink(path_.c_str());
        }
    }
    TemporaryFileGuard(const TemporaryFileGuard&) = delete;
    TemporaryFileGuard& operator=(const TemporaryFileGuard&) = delete;

    void commit() { committed_ = true; }

private:
    std::string path_;
    bool committed_ = false;
};

bool WriteAll(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        // A short write only drops the bytes written and loops; EINTR retries, any other error
        // fails.
        ssize_t written = ::write(fd, bytes.data(), bytes.size());
        if (written < 0) {
            if (errno == EINTR) {
                continue;
            }
            return false;
        }
        bytes.remove_prefix(static_cast<size_t>(written));
    }
    return true;
}

bool EnsureFolder(const std::filesystem::path& folder) {
    std::error_code ec;
    // An empty parent means the file sits in the current folder, which needs no creation.
    if (folder.empty() || std::filesystem::is_directory(folder, ec)) {
        return true;
    }
    std::filesystem::create_directories(folder, ec);
    // The second check makes a path that exists as something other than a folder fail.
    return !ec && std::filesystem::is_directory(folder, ec);
}

bool WriteAndRename(const std::filesystem::path& file, std::string_view bytes) {
    if (file.filename().empty() || !EnsureFolder(file.parent_path())) {
        return false;
    }
    // mkstemp replaces the six X's in place, so `pattern` then holds the real temporary name that
    // the guard and rename use.
    std::string pattern = file.string() + ".XXXXXX";
    UniqueFd fd(::mkstemp(pattern.data()));
    if (!fd.valid()) {
        return false;
    }
    TemporaryFileGuard guard(pattern);
    if (!WriteAll(fd.get(), bytes) || ::fsync(fd.get()) != 0 || !fd.close()) {
        return false;
    }
    if (std::rename(pattern.c_str(), file.c_str()) != 0) {
        return false;
    }
    guard.commit();
    return true;
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& file, std::string_view bytes) noexcept {
    try {
        return WriteAndRename(file, bytes);
    } catch (...) {
        // Only allocation can throw here; the guard has already cleaned up.
        return false;
    }
}

} // namespace torvane
