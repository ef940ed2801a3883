// SPDX-License-Identifier: MIT
// A tmpfs of a given size mounted on a fresh folder for the length of a test,
// for conversions that must fail cleanly on a full or read-only file system.
// Mounting needs privileges: tests skip where mounted() is false.
#pragma once

#include <cstddef>
#include <filesystem>

namespace torvane::testing {

class SmallFileSystem {
public:
    SmallFileSystem(std::filesystem::path mountPoint, size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool mounted() const { return mounted_; }
    const std::filesystem::path& path() const { return path_; }
    bool makeReadOnly();

private:
    std::filesystem::path path_;
    bool mounted_ = false;
};

} // namespace torvane::testing
