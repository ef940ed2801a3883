// SPDX-License-Identifier: MIT
// The real drawings of the samples folder, for the whole-process figures.
#pragma once

#include <cstddef>
#include <filesystem>

namespace torvane::bench {

// The largest drawing (.jww) under `samples`: a real drawing of a few hundred
// KB. Empty when the folder is absent or holds none.
std::filesystem::path LargestSample(const std::filesystem::path& samples);

// The smallest drawing under `samples`, some ten KB; empty as above.
std::filesystem::path SmallestSample(const std::filesystem::path& samples);

// Fills `folder` with `count` drawings, the samples over and over. False when
// there are no samples.
bool WriteSampleFolder(const std::filesystem::path& samples, const std::filesystem::path& folder,
                       size_t count);

} // namespace torvane::bench
