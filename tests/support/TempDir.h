// SPDX-License-Identifier: MIT
// A folder of its own for one test, and small file helpers.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::testing {

// Creates a folder with a unique name under the system's temporary folder and
// removes it with everything in it when destroyed.
class TempDir {
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::filesystem::path& path() const { return path_; }
    // Writes `bytes` to the file `name` inside the folder and returns its path.
    std::filesystem::path write(std::string_view name, std::span<const uint8_t> bytes) const;
    // Creates a sub-folder and returns its path.
    std::filesystem::path makeFolder(std::string_view name) const;

private:
    std::filesystem::path path_;
};

// Writes (replacing) a whole file; throws std::runtime_error on failure.
void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes);
// Names of the entries of a folder, sorted.
std::vector<std::string> SortedFileNames(const std::filesystem::path& folder);
// Reads a whole file; throws std::runtime_error when it cannot be read.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path);

} // namespace torvane::testing
