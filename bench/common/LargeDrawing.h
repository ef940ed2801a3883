// SPDX-License-Identifier: MIT
// A large version-7.00 drawing for the benchmarks: about a million entities of
// every kind, with Unicode strings as current Jw_cad releases write them,
// block definitions and SXF dimensions.
#pragma once

#include <cstddef>
#include <filesystem>

namespace torvane::bench {

// Writes the drawing to `path` and returns its size in bytes.
size_t WriteLargeDrawing(const std::filesystem::path& path, size_t entityCount = 1'000'000);

} // namespace torvane::bench
