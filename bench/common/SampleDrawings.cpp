// SPDX-License-Identifier: MIT
#include "common/SampleDrawings.h"

#include <algorithm>
#include <string>
#include <vector>

namespace torvane::bench {
namespace {

namespace fs = std::filesystem;

std::vector<fs::path> Drawings(const fs::path& samples) {
    std::vector<fs::path> drawings;
    std::error_code ec;
    // The error_code form makes a missing folder give an empty list instead of throwing at
    // construction.
    for (const auto& entry : fs::recursive_directory_iterator(samples, ec)) {
        // The comparison counts case, so files ending in ".JWW" are not included.
        if (entry.path().extension() == ".jww")
            drawings.push_back(entry.path());
    }
    // The sorted order makes the cycling in WriteSampleFolder and the tie-breaking below the same
    // on every run.
    std::sort(drawings.begin(), drawings.end());
    return drawings;
}

} // namespace

fs::path LargestSample(const fs::path& samples) {
    const std::vector<fs::path> drawings = Drawings(samples);
    // Of drawings with equal sizes, the first in sorted order is taken; each comparison reads both
    // file sizes again.
    auto largest = std::max_element(
        drawings.begin(), drawings.end(),
        [](const fs::path& a, const fs::path& b) { return fs::file_size(a) < fs::file_size(b); });
    return largest != drawings.end() ? *largest : fs::path();
}

fs::path SmallestSample(const fs::path& samples) {
    const std::vector<fs::path> drawings = Drawings(samples);
    auto smallest = std::min_element(
        drawings.begin(), drawings.end(),
        [](const fs::path& a, const fs::path& b) { return fs::file_size(a) < fs::file_size(b); });
    return smallest != drawings.end() ? *smallest : fs::path();
}

bool WriteSampleFolder(const fs::path& samples, const fs::path& folder, size_t count) {
    const std::vector<fs::path> drawings = Drawings(samples);
    if (drawings.empty())
        return false;
    fs::create_directories(folder);
    for (size_t i = 0; i < count; ++i) {
        std::string name = "d";
        name += std::to_string(i);
        // Files are named d0.jww, d1.jww and so on, cycling through the samples. Example: 3
        // samples and a count of 5 copy samples 0, 1, 2, 0, 1. copy_file with default options
        // throws if a target already exists.
        fs::copy_file(drawings[i % drawings.size()], (folder / name).replace_extension(".jww"));
    }
    return true;
}

} // namespace torvane::bench
