// SPDX-License-Identifier: MIT
// Timing and memory measurement for the benchmarks.
#pragma once

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace torvane::bench {

// Median wall time of `runs` calls, in milliseconds.
double MedianMilliseconds(int runs, const std::function<void()>& work);

// Reads the whole file into memory through read(2), as a plain program would:
// the bytes a reader of the drawing must fetch and hold.
void PlainRead(const std::filesystem::path& path);

// Streams the file through one reused 1 MiB buffer: fetching the bytes
// without holding them.
void StreamingRead(const std::filesystem::path& path);

// Runs a program to its end; false when it could not run or failed.
bool RunProgram(const std::vector<std::string>& argv);

// Peak resident memory of this process so far, in bytes.
uint64_t PeakMemoryOfThisProcess();

// Runs this program again with `args`; the child prints "peak-memory: N" with
// PeakMemoryOfThisProcess() at its end. Returns N.
uint64_t PeakMemoryOfChild(const std::vector<std::string>& args);

} // namespace torvane::bench
