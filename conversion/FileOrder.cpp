// SPDX-License-Identifier: MIT
#include "conversion/FileOrder.h"

#include "files/InterruptCleanup.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

namespace torvane {
namespace {

// The files handed out and the turn, shared by the threads. Files are handed
// out in order, so the first file not done is always being converted and
// never waits: the run cannot stall. The files under way are consecutive and
// at most one per thread, so file `index` waits on the wake-up of its own,
// `index` modulo the threads, and passing the turn wakes the next file only.
class Turns {
public:
    Turns(const FileOrderRun& run, unsigned threads) : run_(run), wakeUps_(threads) {}

    // The next file to convert, or false when there is none (all handed out,
    // a stop was requested, or the run ended on an error).
    bool take(size_t& index) {
        std::lock_guard lock(mutex_);
        if (ended_ || next_ >= run_.files || (run_.stopRequested && run_.stopRequested()))
            return false;
        index = next_++;
        if (run_.started)
            run_.started(index);
        return true;
    }

    // Returns when every file before `index` is done; throws TurnAbandoned
    // when the run ended first.
    void await(size_t index) {
        std::unique_lock lock(mutex_);
        wakeUpOf(index).wait(lock, [&] { return ended_ || done_ == index; });
        if (ended_)
            throw TurnAbandoned{};
    }

    // File `index`, which holds the turn, is done.
    void pass(size_t index) {
        {
            std::lock_guard lock(mutex_);
            done_ = index + 1;
        }
        wakeUpOf(index + 1).notify_all();
    }

    // Ends the run on the error of the file that holds the turn.
    void end(std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
            error_ = std::move(error);
        }
        for (std::condition_variable& wakeUp : wakeUps_)
            wakeUp.notify_all();
    }

    std::exception_ptr error() const { return error_; }

private:
    std::condition_variable& wakeUpOf(size_t index) { return wakeUps_[index % wakeUps_.size()]; }

    const FileOrderRun& run_;
    std::mutex mutex_;
    std::vector<std::condition_variable> wakeUps_;
    size_t next_ = 0;
    size_t done_ = 0;
    bool ended_ = false;
    std::exception_ptr error_;
};

// The workers of a run: the conversions that may work at once. A
// conversion holds one from its start until it waits for the disk or for
// its turn.
class Processors {
public:
    explicit Processors(unsigned count) : free_(count) {}

    void acquire() {
        std::unique_lock lock(mutex_);
        freed_.wait(lock, [&] { return free_ > 0; });
        --free_;
    }
    void release() {
        {
            std::lock_guard lock(mutex_);
            ++free_;
        }
        freed_.notify_one();
    }

private:
    std::mutex mutex_;
    std::condition_variable freed_;
    unsigned free_;
};

// The workers of which the calling thread holds one, if any.
thread_local Processors* tHeld = nullptr;

void HoldProcessor(Processors& processors) {
    processors.acquire();
    tHeld = &processors;
}

void LetProcessorGo() {
    if (tHeld)
        std::exchange(tHeld, nullptr)->release();
}

// Converts file `index` and, in its turn, reports it.
void Step(const FileOrderRun& run, Turns& turns, unsigned worker, size_t index) {
    bool inTurn = false;
    const AwaitTurn awaitTurn = [&] {
        if (!inTurn) {
            LetProcessorGo();
            turns.await(index);
        }
        inTurn = true;
    };
    std::exception_ptr error;
    try {
        run.convert(worker, index, awaitTurn);
        awaitTurn();
        run.inOrder(index);
    } catch (const TurnAbandoned&) {
        return;
    } catch (...) {
        error = std::current_exception();
    }
    if (error) {
        // The error counts at the file's turn, after the files before it.
        try {
            awaitTurn();
        } catch (const TurnAbandoned&) {
            return;
        }
        turns.end(error);
        return;
    }
    turns.pass(index);
}

void Work(const FileOrderRun& run, Turns& turns, Processors& processors, unsigned worker) {
    BlockInterruptsInThisThread();
    size_t index = 0;
    // A worker is taken before the file, so that files begin in order.
    for (;;) {
        HoldProcessor(processors);
        if (!turns.take(index)) {
            LetProcessorGo();
            return;
        }
        // A file whose run ended before its turn came leaves the rest to
        // the others, which find nothing more to take.
        Step(run, turns, worker, index);
        LetProcessorGo();
    }
}

void RunOneAfterAnother(const FileOrderRun& run) {
    for (size_t index = 0; index < run.files; ++index) {
        if (run.stopRequested && run.stopRequested())
            return;
        if (run.started)
            run.started(index);
        run.convert(0, index, nullptr);
        run.inOrder(index);
    }
}

} // namespace

void RunInFileOrder(const FileOrderRun& run) {
    if (run.workers <= 1)
        return RunOneAfterAnother(run);
    const unsigned count = ThreadsOf(run);
    Turns turns(run, count);
    Processors processors(run.workers);
    std::vector<std::thread> threads;
    threads.reserve(count);
    for (unsigned worker = 0; worker < count; ++worker)
        threads.emplace_back(
            [&run, &turns, &processors, worker] { Work(run, turns, processors, worker); });
    for (std::thread& thread : threads)
        thread.join();
    if (turns.error())
        std::rethrow_exception(turns.error());
}

unsigned ThreadsOf(const FileOrderRun& run) {
    if (run.workers <= 1)
        return 1;
    return std::max(run.workers, run.underWay);
}

void WhileWaitingForDisk(const std::function<void()>& wait) {
    Processors* held = tHeld;
    if (!held)
        return wait();
    LetProcessorGo();
    struct TakeBack {
        Processors& processors;
        ~TakeBack() { HoldProcessor(processors); }
    } takeBack{*held};
    wait();
}

unsigned UnderWayFor(unsigned workers, size_t files) {
    // A small drawing waits for its sync far longer than it takes to
    // convert: many syncs at once overlap in the disk's queue, and share
    // the commits of a file system's journal.
    constexpr unsigned kUnderWayPerWorker = 8;
    const unsigned wanted = std::min(workers * kUnderWayPerWorker, kMaxWorkers);
    return static_cast<unsigned>(
        std::min<size_t>(std::max(wanted, workers), std::max<size_t>(files, 1)));
}

std::optional<unsigned> WorkersNamed(std::string_view text) {
    unsigned workers = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), workers);
    if (error != std::errc() || end != text.data() + text.size() || workers < 1 ||
        workers > kMaxWorkers)
        return std::nullopt;
    return workers;
}

unsigned WorkersFor(unsigned requested, size_t files) {
    unsigned workers = requested > 0 ? requested : std::thread::hardware_concurrency();
    workers = std::clamp(workers, 1u, kMaxWorkers);
    return static_cast<unsigned>(std::min<size_t>(workers, std::max<size_t>(files, 1)));
}

} // namespace torvane
