// SPDX-License-Identifier: MIT
#include "support/TempDir.h"

#include <algorithm>

#include <atomic>
#include <fstream>
#include <random>
#include <stdexcept>
#include <string>
#include <unistd.h>

namespace torvane::testing {
namespace {

// The process id keeps apart the folders of test processes running side by side, and the counter
// keeps apart those made within one process. The random number makes a clash with a folder left by
// an earlier process with the same id unlikely.
std::filesystem::path UniqueFolderName() {
    static std::atomic<unsigned> counter{0};
    std::random_device random;
    return std::filesystem::temp_directory_path() /
           ("torvane-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++) + "-" +
            std::to_string(random()));
}

} // namespace

TempDir::TempDir() : path_(UniqueFolderName()) {
    std::filesystem::create_directories(path_);
}

// Errors are ignored because a destructor must not throw; a folder that cannot be removed is left
// behind.
TempDir::~TempDir() {
    std::error_code ignored;
    std::filesystem::remove_all(path_, ignored);
}

std::filesystem::path TempDir::write(std::string_view name, std::span<const uint8_t> bytes) const {
    // `name` may contain subfolders, but they must already exist, for example from makeFolder; an
    // existing file is overwritten.
    std::filesystem::path file = path_ / std::filesystem::path(std::string(name));
    WriteFile(file, bytes);
    return file;
}

std::filesystem::path TempDir::makeFolder(std::string_view name) const {
    std::filesystem::path folder = path_ / std::filesystem::path(std::string(name));
    std::filesystem::create_directories(folder);
    return folder;
}

void WriteFile(const std::filesystem::path& path, std::span<const uint8_t> bytes) {
    // If opening or writing fails, the stream is left failed, so the result of flush reports both
    // cases and turns them into an exception.
    std::ofstream file(path, std::ios::binary | std::ios::trunc);
    file.write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}

std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
    std::ifstream file(path, std::ios::binary);
    if (!file)
        throw std::runtime_error("cannot read " + path.string());
    // Reads the whole file through the stream buffer, so an empty file gives an empty vector.
    return {std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
}

std::vector<std::string> SortedFileNames(const std::filesystem::path& folder) {
    std::vector<std::string> names;
    // Only the direct entries are listed, not those of subfolders, and a missing folder throws.
    // directory_iterator promises no order, so the names are sorted.
    for (const auto& entry : std::filesystem::directory_iterator(folder))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

} // namespace torvane::testing
