// SPDX-License-Identifier: MIT
// Syncs shared by the files of a file system: which file a shared sync
// covers, and when a file is synced on its own.
#include "files/FileSystemSync.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <functional>
#include <set>
#include <thread>
#include <utility>
#include <vector>

namespace torvane::testing {
namespace {

// A system whose syncs are counted, and which answers as told.
struct FakeSystem {
    std::atomic<int> fileSystemSyncs = 0;
    std::vector<int> filesSynced; // the descriptors synced alone
    int fileSystemAnswer = 0;     // what every whole file system's sync answers
    std::set<int> lostWrites;     // files whose own sync answers EIO
    bool littleUnwritten = true;
    std::function<void()> duringFileSystemSync; // runs inside the next shared sync

    SharedFileSystemSyncs::System system() {
        return {[this](int) {
                    ++fileSystemSyncs;
                    if (auto during = std::exchange(duringFileSystemSync, nullptr))
                        during();
                    return fileSystemAnswer;
                },
                [this](int fd) {
                    filesSynced.push_back(fd);
                    return lostWrites.count(fd) ? EIO : 0;
                },
                [this] { return littleUnwritten; }};
    }
};

constexpr dev_t kDisk = 1, kOtherDisk = 2;

TEST(SharedFileSystemSyncs, FilesWrittenBeforeASyncBeganShareIt) {
    FakeSystem fake;
    SharedFileSystemSyncs syncs(fake.system());
    const WrittenMark a = syncs.markWritten(kDisk), b = syncs.markWritten(kDisk);
    EXPECT_EQ(syncs.sync(3, a), 0);
    EXPECT_EQ(syncs.sync(4, b), 0);
    EXPECT_EQ(fake.fileSystemSyncs, 1);
    EXPECT_TRUE(fake.filesSynced.empty());
}

TEST(SharedFileSystemSyncs, AFileWrittenWhileASyncRunsWaitsForTheNext) {
    FakeSystem fake;
    SharedFileSystemSyncs syncs(fake.system());
    const WrittenMark a = syncs.markWritten(kDisk);
    WrittenMark late;
    fake.duringFileSystemSync = [&] { late = syncs.markWritten(kDisk); };
    EXPECT_EQ(syncs.sync(3, a), 0);
    EXPECT_EQ(fake.fileSystemSyncs, 1);
    EXPECT_EQ(syncs.sync(4, late), 0);
    EXPECT_EQ(fake.fileSystemSyncs, 2);
}

TEST(SharedFileSystemSyncs, EachFileSystemHasItsOwnSyncs) {
    FakeSystem fake;
    SharedFileSystemSyncs syncs(fake.system());
    const WrittenMark a = syncs.markWritten(kDisk), b = syncs.markWritten(kOtherDisk);
    EXPECT_EQ(syncs.sync(3, a), 0);
    EXPECT_EQ(syncs.sync(4, b), 0);
    EXPECT_EQ(fake.fileSystemSyncs, 2);
}

TEST(SharedFileSystemSyncs, AfterAFailedSyncEachFileSaysWhetherItsWriteWasLost) {
    FakeSystem fake;
    fake.fileSystemAnswer = EIO;
    fake.lostWrites = {4};
    SharedFileSystemSyncs syncs(fake.system());
    const WrittenMark a = syncs.markWritten(kDisk), b = syncs.markWritten(kDisk);
    EXPECT_EQ(syncs.sync(3, a), 0);   // its own sync succeeds: not its write
    EXPECT_EQ(syncs.sync(4, b), EIO); // its own sync fails: its write was lost
    // Later files no longer share: each is synced alone.
    fake.fileSystemAnswer = 0;
    const WrittenMark c = syncs.markWritten(kDisk);
    EXPECT_EQ(syncs.sync(5, c), 0);
    EXPECT_EQ(fake.fileSystemSyncs, 1);
    EXPECT_EQ(fake.filesSynced, (std::vector<int>{3, 4, 5}));
}

TEST(SharedFileSystemSyncs, FilesSyncAloneWhenMuchIsUnwrittenOrTheirFileSystemIsUnknown) {
    FakeSystem fake;
    SharedFileSystemSyncs syncs(fake.system());
    fake.littleUnwritten = false;
    EXPECT_EQ(syncs.sync(3, syncs.markWritten(kDisk)), 0);
    fake.littleUnwritten = true;
    EXPECT_EQ(syncs.sync(4, WrittenMark{}), 0);
    EXPECT_EQ(fake.fileSystemSyncs, 0);
    EXPECT_EQ(fake.filesSynced, (std::vector<int>{3, 4}));
}

TEST(SharedFileSystemSyncs, ManyThreadsAtOnceAreAllCovered) {
    FakeSystem fake;
    SharedFileSystemSyncs syncs(fake.system());
    constexpr int kThreads = 8, kFilesEach = 200;
    std::atomic<int> failures = 0;
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < kFilesEach; ++i) {
                const WrittenMark mark = syncs.markWritten(kDisk);
                failures += syncs.sync(100 + t, mark) != 0;
            }
        });
    }
    for (std::thread& thread : threads)
        thread.join();
    EXPECT_EQ(failures, 0);
    EXPECT_TRUE(fake.filesSynced.empty());
}

} // namespace
} // namespace torvane::testing
