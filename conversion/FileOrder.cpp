// SPDX-License-Identifier: MIT
#include "conversion/FileOrder.h"

#include "files/InterruptCleanup.h"

#include <algorithm>
#include <charconv>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace torvane {
namespace {

// The files handed out and the turn, shared by the workers. Files are handed
// out in order, so the first file not done is always being converted and
// never waits: the run cannot stall.
class Turns {
public:
    explicit Turns(const FileOrderRun& run) : run_(run) {}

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
        changed_.wait(lock, [&] { return ended_ || done_ == index; });
        if (ended_)
            throw TurnAbandoned{};
    }

    // File `index`, which holds the turn, is done.
    void pass(size_t index) {
        {
            std::lock_guard lock(mutex_);
            done_ = index + 1;
        }
        changed_.notify_all();
    }

    // Ends the run on the error of the file that holds the turn.
    void end(std::exception_ptr error) {
        {
            std::lock_guard lock(mutex_);
            ended_ = true;
            error_ = std::move(error);
        }
        changed_.notify_all();
    }

    std::exception_ptr error() const { return error_; }

private:
    const FileOrderRun& run_;
    std::mutex mutex_;
    std::condition_variable changed_;
    size_t next_ = 0;
    size_t done_ = 0;
    bool ended_ = false;
    std::exception_ptr error_;
};

void Work(const FileOrderRun& run, Turns& turns, unsigned worker) {
    BlockInterruptsInThisThread();
    size_t index = 0;
    while (turns.take(index)) {
        bool inTurn = false;
        const AwaitTurn awaitTurn = [&] {
            if (!inTurn)
                turns.await(index);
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
    Turns turns(run);
    std::vector<std::thread> threads;
    threads.reserve(run.workers);
    for (unsigned worker = 0; worker < run.workers; ++worker)
        threads.emplace_back([&run, &turns, worker] { Work(run, turns, worker); });
    for (std::thread& thread : threads)
        thread.join();
    if (turns.error())
        std::rethrow_exception(turns.error());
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
