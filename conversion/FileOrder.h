// SPDX-License-Identifier: MIT
// The files of one run converted on several threads while everything a user
// sees happens in the order of the files: each conversion does its own work
// (reading, scanning, writing under a temporary name) as soon as a worker is
// free, then waits for its turn, when every file before it is done, for the
// steps that the run's order decides (refusals, image names, the backup,
// the rename) and for its report.
#pragma once

#include "conversion/SourceStamp.h"

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string_view>

namespace torvane {

// Thrown by a conversion's wait for its turn when the run ended before the
// turn came (a file before it let an error escape): the conversion leaves
// what it prepared, as it does on any error. Not a std::exception, so that
// no handler of conversion errors takes it for a failed file.
struct TurnAbandoned {};

// Waits until the conversion may take its ordered steps; null when the run
// converts one file at a time, where every step happens in order anyway.
using AwaitTurn = std::function<void()>;

struct FileOrderRun {
    size_t files = 0;
    // Conversions that work at once, one per processor; 1 converts every
    // file on the calling thread, one after another, with a null AwaitTurn.
    unsigned workers = 1;
    // With more than one worker, the conversions under way at once, each on
    // a thread of its own (at least `workers`, 0 for as many): those beyond
    // the workers wait for the disk (WhileWaitingForDisk) or for their turn
    // while the others work, so that the disk's waits overlap.
    unsigned underWay = 0;
    // Converts file `index` on thread `worker` (0 ≤ worker < ThreadsOf the
    // run), which owns what it converts with; calls `awaitTurn`, when it is
    // not null, before its first ordered step. An error it lets escape ends
    // the run at its turn, with every file before it done and none after it
    // committed, and reaches the caller of RunInFileOrder.
    std::function<void(unsigned worker, size_t index, const AwaitTurn& awaitTurn)> convert;
    // Called in file order after file `index` is converted, before the next
    // file's ordered steps: reporting it happens here.
    std::function<void(size_t index)> inOrder;
    // Asked, in file order, before a file is begun: true begins no more
    // files, while those begun are finished. May be empty.
    std::function<bool()> stopRequested;
    // Called in file order as each file is begun. May be empty.
    std::function<void(size_t index)> started;
};

// One file of a run on several threads, converted by `attempt` (given the
// AwaitTurn to pass on). A conversion that wrote nothing was read ahead of
// its turn: when its source changed after the attempt began (`changed` tells
// the outcomes that say so), it is converted again in its turn, alone, as a
// run of one file after another would have read it then. One that wrote its
// file checked in its turn that the source was the one read.
template <class Attempt, class Written, class Changed>
auto ConvertInTurn(const std::filesystem::path& source, const AwaitTurn& awaitTurn,
                   Attempt&& attempt, Written&& written, Changed&& changed) {
    if (!awaitTurn)
        return attempt(AwaitTurn{});
    const std::optional<SourceStamp> before = StampOf(source);
    auto result = attempt(awaitTurn);
    if (written(result))
        return result;
    awaitTurn();
    if (!changed(result) && StampOf(source) == before)
        return result;
    return attempt(AwaitTurn{});
}

// Runs `run` to its end; rethrows the first error (in file order) that a
// conversion or `inOrder` let escape, after every worker has stopped.
void RunInFileOrder(const FileOrderRun& run);

// The threads `run` converts on: 1 for one worker, else its conversions
// under way.
unsigned ThreadsOf(const FileOrderRun& run);

// Runs `wait`, a wait for the disk, without holding a worker of the run on
// whose thread it is called, so that another conversion works meanwhile;
// outside a run on several threads, just runs it.
void WhileWaitingForDisk(const std::function<void()>& wait);

// The conversions under way that a run of `workers` on `files` files keeps:
// enough for the syncs of small drawings to overlap, never more than
// kMaxWorkers threads nor than the files.
unsigned UnderWayFor(unsigned workers, size_t files);

// The workers a run takes: `requested` when it is above 0, else the
// processor count (at least 1), never more than `files` nor kMaxWorkers.
unsigned WorkersFor(unsigned requested, size_t files);

// The number of workers that `text` (TORVANE_JOBS) asks for: a whole
// number from 1 to kMaxWorkers; nothing for anything else.
std::optional<unsigned> WorkersNamed(std::string_view text);

// More workers, or conversions under way, than this gain nothing on a
// machine of today and would each hold temporary files for the interrupt
// cleanup's fixed table.
inline constexpr unsigned kMaxWorkers = 64;

} // namespace torvane
