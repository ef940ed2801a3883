// SPDX-License-Identifier: MIT
#include "files/FileSystemSync.h"

#include "files/FileDescriptor.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string_view>

namespace torvane {
namespace {

// The unwritten data of the whole system, in bytes, beyond which a shared
// sync is not begun: it would wait for other programs' writing.
constexpr uint64_t kLittleUnwritten = uint64_t{128} << 20;

// The kibibytes on the line of /proc/meminfo that starts with `key`.
uint64_t KibibytesOf(std::string_view text, std::string_view key) {
    const size_t at = text.find(key);
    if (at == std::string_view::npos)
        return UINT64_MAX;
    size_t from = at + key.size();
    while (from < text.size() && text[from] == ' ')
        ++from;
    uint64_t value = UINT64_MAX;
    std::from_chars(text.data() + from, text.data() + text.size(), value);
    return value;
}

// True when the system's dirty data and data being written are below
// kLittleUnwritten; false when it cannot tell.
bool LittleUnwrittenInSystem() {
    FileDescriptor file(::open("/proc/meminfo", O_RDONLY | O_CLOEXEC));
    if (!file.valid())
        return false;
    char buffer[4096];
    const ssize_t length = ::read(file.get(), buffer, sizeof buffer);
    if (length <= 0)
        return false;
    const std::string_view text(buffer, static_cast<size_t>(length));
    const uint64_t dirty = KibibytesOf(text, "\nDirty:");
    const uint64_t writing = KibibytesOf(text, "\nWriteback:");
    return dirty < kLittleUnwritten / 1024 && writing < kLittleUnwritten / 1024 &&
           dirty + writing < kLittleUnwritten / 1024;
}

int Answer(int result) {
    return result == 0 ? 0 : errno;
}

int SyncFileSystemOf(int fd) {
#if defined(__linux__) && !defined(__EMSCRIPTEN__)
    return Answer(::syncfs(fd));
#else
    // Without a sync of a whole file system every file syncs alone.
    return Answer(::fsync(fd));
#endif
}

} // namespace

WrittenMark SharedFileSystemSyncs::markWritten(dev_t fileSystem) {
    std::lock_guard lock(mutex_);
    return {fileSystem, fileSystems_[fileSystem].begun, true};
}

int SharedFileSystemSyncs::sync(int fd, const WrittenMark& mark) {
    if (!mark.known)
        return system_.syncFile(fd);
    std::unique_lock lock(mutex_);
    FileSystem& syncs = fileSystems_[mark.fileSystem];
    // The first shared sync that begins after the mark covers the file.
    const uint64_t covering = mark.syncsBegun + 1;
    for (;;) {
        if (syncs.firstFailed != 0 && syncs.firstFailed <= covering)
            break;
        if (syncs.ended >= covering)
            return 0;
        if (syncs.running) {
            ended_.wait(lock);
            continue;
        }
        if (!system_.littleUnwritten())
            break;
        syncs.running = true;
        const uint64_t number = ++syncs.begun;
        lock.unlock();
        const int answer = system_.syncFileSystem(fd);
        lock.lock();
        syncs.running = false;
        syncs.ended = number;
        if (answer != 0 && syncs.firstFailed == 0)
            syncs.firstFailed = number;
        ended_.notify_all();
    }
    lock.unlock();
    return system_.syncFile(fd);
}

SharedFileSystemSyncs& FileSystemSyncs() {
    static SharedFileSystemSyncs syncs(
        {SyncFileSystemOf, [](int fd) { return Answer(::fsync(fd)); }, LittleUnwrittenInSystem});
    return syncs;
}

WrittenMark MarkWritten(int fd) {
    struct stat status {};
    if (::fstat(fd, &status) != 0 || uint64_t(status.st_size) >= kSyncedAloneFrom)
        return {};
    return FileSystemSyncs().markWritten(status.st_dev);
}

} // namespace torvane
