// SPDX-License-Identifier: MIT
// Everything a folder holds, for tests that assert every file after a run:
// sub-folders, symbolic links with their targets, and the bytes of files.
#pragma once

#include <filesystem>
#include <map>
#include <string>

namespace torvane::testing {

// Relative path -> "<folder>", "-> target" for a link, or the file's bytes.
using FolderSnapshot = std::map<std::string, std::string>;

FolderSnapshot SnapshotOf(const std::filesystem::path& root);

// The bytes of a file as held in a snapshot.
std::string BytesOf(const std::filesystem::path& file);

} // namespace torvane::testing
