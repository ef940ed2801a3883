// SPDX-License-Identifier: MIT
#include "files/InterruptCleanup.h"

#include <array>
#include <atomic>
#include <climits>
#include <csignal>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <pthread.h>
#include <time.h>
#if defined(__linux__)
#include <sys/syscall.h>
#endif
#include <unistd.h>

namespace torvane {
namespace {

// A conversion holds a few temporary paths at once (its image folder, the
// output, the backup link); the table leaves room for more.
// Each worker of a run on several threads holds as many; 256 leaves room
// for the largest number of workers (FileOrder.h) and untouched slots cost
// nothing.
constexpr int kSlotCount = 256;
constexpr int kInterruptSignals[] = {SIGINT, SIGTERM, SIGHUP};

enum SlotState : int { kFree, kFilling, kFile, kFolder };

struct Slot {
    // Written with the path complete before it says kFile or kFolder, so a
    // handler never sees half a path.
    std::atomic<int> state{kFree};
    char path[PATH_MAX];
};

// Initialised at compile time, all zeros: the table stays in pages that no
// start touches (each slot fills a page), and a run uses only the first few.
constinit Slot gSlots[kSlotCount]{};
const char* gMessage = "";
std::atomic<bool> gCleaning{false};
std::atomic<int> gCreating{0};
// How long a handler waits for the creations in progress: they take a
// system call each; a thread held up inside one (a slow disk) is not waited
// for without end.
constexpr int kCreationWaitMilliseconds = 1000;

static_assert(std::atomic<int>::is_always_lock_free, "signal handlers need lock-free atomics");

// Removes the files of a folder and then the folder, with system calls only.
// Entries are unlinked while the folder is read, so the reading starts over
// until a pass finds nothing left.
void RemoveFolderAndFiles(const char* path) {
#if defined(__linux__)
    int fd = ::open(path, O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    if (fd >= 0) {
        alignas(8) char buffer[4096];
        for (int pass = 0; pass < 8; ++pass) {
            bool removed = false;
            ::lseek(fd, 0, SEEK_SET);
            for (;;) {
                long n = ::syscall(SYS_getdents64, fd, buffer, sizeof buffer);
                if (n <= 0)
                    break;
                for (long at = 0; at < n;) {
                    auto* entry = reinterpret_cast<struct dirent64*>(buffer + at);
                    at += entry->d_reclen;
                    const char* name = entry->d_name;
                    if (std::strcmp(name, ".") == 0 || std::strcmp(name, "..") == 0)
                        continue;
                    removed = ::unlinkat(fd, name, 0) == 0 || removed;
                }
            }
            if (!removed)
                break;
        }
        ::close(fd);
    }
#endif
    // Elsewhere (the browser module) no signal ends a conversion; the folder
    // goes only when it is already empty.
    ::rmdir(path);
}

// Waits until no thread is inside a creation, or the time is up (the
// handler may have interrupted a creation on its own thread).
void AwaitCreations() {
    for (int waited = 0; gCreating.load() != 0 && waited < kCreationWaitMilliseconds; ++waited) {
        struct timespec millisecond {
            0, 1000000
        };
        ::nanosleep(&millisecond, nullptr);
    }
}

extern "C" void RemoveTemporaryPathsAndEnd(int signal) {
    if (!gCleaning.exchange(true)) {
        AwaitCreations();
        for (Slot& slot : gSlots) {
            const int state = slot.state.load();
            if (state == kFile)
                ::unlink(slot.path);
            else if (state == kFolder)
                RemoveFolderAndFiles(slot.path);
        }
        ssize_t ignored = ::write(STDERR_FILENO, gMessage, std::strlen(gMessage));
        (void)ignored;
    }
    std::signal(signal, SIG_DFL);
    std::raise(signal); // delivered when the handler returns
}

} // namespace

TemporaryPathGuard::TemporaryPathGuard(std::string_view path, Kind kind) {
    if (path.size() >= PATH_MAX)
        return;
    for (int i = 0; i < kSlotCount; ++i) {
        int expected = kFree;
        if (!gSlots[i].state.compare_exchange_strong(expected, kFilling))
            continue;
        std::memcpy(gSlots[i].path, path.data(), path.size());
        gSlots[i].path[path.size()] = '\0';
        gSlots[i].state.store(kind == Kind::File ? kFile : kFolder);
        slot_ = i;
        return;
    }
}

TemporaryPathGuard& TemporaryPathGuard::operator=(TemporaryPathGuard&& other) noexcept {
    if (this != &other) {
        release();
        slot_ = other.slot_;
        other.slot_ = -1;
    }
    return *this;
}

void TemporaryPathGuard::release() {
    if (slot_ >= 0)
        gSlots[slot_].state.store(kFree);
    slot_ = -1;
}

CreatingTemporary::CreatingTemporary() {
    gCreating.fetch_add(1);
    if (gCleaning.load()) {
        // The cleanup has begun: nothing more is created, and the process
        // ends by the signal in a moment.
        gCreating.fetch_sub(1);
        for (;;)
            ::pause();
    }
}

CreatingTemporary::~CreatingTemporary() {
    gCreating.fetch_sub(1);
}

void BlockInterruptsInThisThread() {
    sigset_t signals;
    sigemptyset(&signals);
    for (int signal : kInterruptSignals)
        sigaddset(&signals, signal);
    ::pthread_sigmask(SIG_BLOCK, &signals, nullptr);
}

void InstallInterruptCleanup(const char* message) {
    gMessage = message;
    struct sigaction action {};
    action.sa_handler = RemoveTemporaryPathsAndEnd;
    sigemptyset(&action.sa_mask);
    for (int signal : kInterruptSignals)
        sigaddset(&action.sa_mask, signal);
    for (int signal : kInterruptSignals) {
        // A signal the process was started to ignore (nohup, a background
        // job) stays ignored.
        struct sigaction previous {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN)
            continue;
        ::sigaction(signal, &action, nullptr);
    }
}

} // namespace torvane
