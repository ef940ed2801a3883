// SPDX-License-Identifier: MIT
// The files of a run on several threads: no more conversions work at once
// than the run has workers, the waits for the disk of more of them overlap,
// and the reports come in the files' order.
#include "conversion/FileOrder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace torvane {
namespace {

using namespace std::chrono_literals;

// What the conversions of a run did, counted as they did it.
class Observed {
public:
    void beginWork() {
        std::lock_guard lock(mutex_);
        mostWorking_ = std::max(mostWorking_, ++working_);
    }
    void endWork() {
        std::lock_guard lock(mutex_);
        --working_;
    }

    // Waits, as for the disk, until `together` conversions wait at once;
    // true when they met. The first wait that gives up makes the others give
    // up at once, so that a run that cannot meet ends soon.
    bool waitForDiskWith(unsigned together) {
        std::unique_lock lock(mutex_);
        ++waitingForDisk_;
        mostWaitingForDisk_ = std::max(mostWaitingForDisk_, waitingForDisk_);
        changed_.notify_all();
        const bool met =
            changed_.wait_for(lock, 5s, [&] { return gaveUp_ || mostWaitingForDisk_ >= together; });
        gaveUp_ = gaveUp_ || !met;
        changed_.notify_all();
        --waitingForDisk_;
        return met && mostWaitingForDisk_ >= together;
    }

    unsigned mostWorking() const { return mostWorking_; }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    unsigned working_ = 0;
    unsigned mostWorking_ = 0;
    unsigned waitingForDisk_ = 0;
    unsigned mostWaitingForDisk_ = 0;
    bool gaveUp_ = false;
};

TEST(FileOrder, WorkersBoundTheWorkWhileMoreConversionsWaitForTheDiskTogether) {
    struct Case {
        unsigned workers;
        unsigned underWay;
        unsigned waitingTogether; // conversions that must be able to wait for the disk at once
    };
    const Case cases[] = {{2, 6, 6}, {3, 3, 3}, {2, 0, 2}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.workers) + " workers, " + std::to_string(c.underWay) +
                     " under way");
        Observed observed;
        std::mutex reportMutex;
        std::vector<size_t> reported;
        // One byte each: the threads write them at once (a vector<bool> shares words).
        std::vector<char> met(24, 0);
        std::vector<unsigned> threadOf(24, 0);
        FileOrderRun run;
        run.files = 24;
        run.workers = c.workers;
        run.underWay = c.underWay;
        run.convert = [&](unsigned worker, size_t index, const AwaitTurn& awaitTurn) {
            threadOf[index] = worker;
            const auto work = [&] {
                observed.beginWork();
                std::this_thread::sleep_for(1ms);
                observed.endWork();
            };
            work();
            bool disk = false;
            WhileWaitingForDisk([&] { disk = observed.waitForDiskWith(c.waitingTogether); });
            work();
            met[index] = disk;
            awaitTurn();
        };
        run.inOrder = [&](size_t index) {
            std::lock_guard lock(reportMutex);
            reported.push_back(index);
        };
        RunInFileOrder(run);

        EXPECT_LE(observed.mostWorking(), c.workers);
        EXPECT_TRUE(met[0]) << "fewer conversions than " << c.waitingTogether
                            << " waited for the disk at once";
        std::vector<size_t> inOrder(24);
        for (size_t i = 0; i < inOrder.size(); ++i)
            inOrder[i] = i;
        EXPECT_EQ(reported, inOrder);
        for (unsigned worker : threadOf)
            EXPECT_LT(worker, ThreadsOf(run));
    }
}

TEST(FileOrder, ConversionsUnderWayStayWithinTheFilesAndTheLargestNumber) {
    EXPECT_EQ(UnderWayFor(2, 1000), 16u);
    EXPECT_EQ(UnderWayFor(2, 5), 5u);
    EXPECT_EQ(UnderWayFor(kMaxWorkers, 1000), kMaxWorkers);
    EXPECT_EQ(UnderWayFor(1, 1000), 8u);
}

} // namespace
} // namespace torvane
