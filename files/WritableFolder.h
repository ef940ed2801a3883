// SPDX-License-Identifier: MIT
// Whether files can be created in a folder, asked once before a run writes
// into it, so that a read-only file system or a folder without write
// permission is one clear error instead of a failure for every file.
#pragma once

#include "messages/Result.h"

#include <filesystem>
#include <string>

namespace torvane {

// Creates an empty temporary file in `folder` and removes it again. False with
// the system's reason in `failure` ("Read-only file system", "Permission
// denied") when no file can be created there.
Result<void> FilesCanBeCreatedIn(const std::filesystem::path& folder);

} // namespace torvane
