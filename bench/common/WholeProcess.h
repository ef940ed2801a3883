// SPDX-License-Identifier: MIT
// Whole-process figures: a program run to its end, its wall time and its
// peak memory as the kernel accounts them, side by side with another.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace torvane::bench {

struct ProcessFigures {
    double wallMs = 0;
    double peakMiB = 0;
    bool succeeded = false;
};

// Starts the small process that launches every measured program. Call it
// first in main(): a child's peak memory includes that of the process it was
// started from, so they are started from one that holds almost nothing.
void StartLauncher();

// Runs `argv` (through the launcher) and measures it.
ProcessFigures RunWholeProcess(const std::vector<std::string>& argv);

// Median wall time and peak memory of `runs` runs of `a` and of `b`, taken in
// turn (a b a b ...) so that a drift of the machine's speed hits both.
struct Paired {
    ProcessFigures a, b;
    double ratio = 0; // median of the wall-time ratios a/b, pair by pair
};
Paired RunPaired(const std::vector<std::string>& a, const std::vector<std::string>& b, int runs);

// One line: "label: A ms (peak MiB) beside B ms, ratio R (goal: at most G)";
// without the goal when `goal` is 0.
void PrintPaired(const char* label, const Paired& figures, const char* against, double goal);

// `command`, a whole process that works on `file`, beside `cp` of the same
// file to `copy` (removed afterwards), printed by PrintPaired.
void PrintBesideCopy(const std::string& label, const std::vector<std::string>& command,
                     const std::filesystem::path& file, const std::filesystem::path& copy, int runs,
                     double goal);

// The same beside a copy that is on the disk when it ends, as a conversion's
// output is (`dd ... conv=fsync`): the floor that durability sets.
void PrintBesideDurableCopy(const std::string& label, const std::vector<std::string>& command,
                            const std::filesystem::path& file, const std::filesystem::path& copy,
                            int runs);

} // namespace torvane::bench
