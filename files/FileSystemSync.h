// SPDX-License-Identifier: MIT
// Syncs shared by the files of one file system. A sync of each small file
// writes the block that holds its inode and waits for the disk on its own,
// so that a folder of small drawings waits for the disk once a file; one
// sync of the whole file system (syncfs) writes every block once and waits
// once for all the files written before it began.
//
// A whole file system's sync also waits for what other programs have left
// unwritten on it, so it is shared only while the system as a whole holds
// little unwritten data; otherwise, and after a shared sync fails, each file
// is synced on its own.
#pragma once

#include <sys/types.h>

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <utility>

namespace torvane {

// Where a file stood among its file system's shared syncs when its last byte
// was written.
struct WrittenMark {
    dev_t fileSystem = 0;
    uint64_t syncsBegun = 0;
    bool known = false;
};

class SharedFileSystemSyncs {
public:
    // How the syncs are done: each takes a file's descriptor and gives 0 or
    // the system's error. `littleUnwritten` tells whether a whole file
    // system's sync waits for little beyond this program's own files.
    struct System {
        std::function<int(int fd)> syncFileSystem;
        std::function<int(int fd)> syncFile;
        std::function<bool()> littleUnwritten;
    };
    explicit SharedFileSystemSyncs(System system) : system_(std::move(system)) {}

    // Marks a file on the file system `fileSystem` as written: the shared
    // syncs that begin from now on cover it.
    WrittenMark markWritten(dev_t fileSystem);

    // Makes what was written to `fd` before `mark` durable: nothing to do
    // when a shared sync that began after the mark has ended; else the
    // shared sync under way when it began after the mark, or the next one.
    // 0, or the system's error for this file: the file is synced on its own
    // after its shared sync failed (which tells whose write was lost), when
    // the shared ones have failed before, or when much is unwritten.
    int sync(int fd, const WrittenMark& mark);

private:
    struct FileSystem {
        uint64_t begun = 0;
        uint64_t ended = 0; // the syncs run one at a time, in their order
        bool running = false;
        uint64_t firstFailed = 0; // 0: none failed
    };

    System system_;
    std::mutex mutex_;
    std::condition_variable ended_;
    std::map<dev_t, FileSystem> fileSystems_;
};

// The program's shared syncs, with syncfs, fsync and the system's memory
// statistics.
SharedFileSystemSyncs& FileSystemSyncs();

// A file from this size on is synced on its own: its data is most of what
// its sync writes, and the file system's sync would wait for others' data.
inline constexpr uint64_t kSyncedAloneFrom = uint64_t{8} << 20;

// Marks the open file `fd` as written among FileSystemSyncs(); a mark that
// is not `known` (a file of kSyncedAloneFrom or more, or one whose status
// cannot be read) has it synced on its own.
WrittenMark MarkWritten(int fd);

} // namespace torvane
