// SPDX-License-Identifier: MIT
// Temporary files and folders in a destination folder, under names that are
// short and fixed in length (so that any name the folder accepts can be
// written through one) and registered for the interrupt cleanup before they
// exist (so that no signal, in any thread, can leave one behind).
#pragma once

#include "files/FileDescriptor.h"
#include "files/InterruptCleanup.h"
#include "messages/Result.h"

#include <filesystem>
#include <string>
#include <string_view>

namespace torvane {

// "FOLDER/.torvane-" and six random letters and digits.
std::string FreshTemporaryName(const std::filesystem::path& folder);

struct TemporaryPath {
    std::string path; // empty until created
    TemporaryPathGuard guard;
    // A folder's lock, held while it exists: a later run that finds the
    // folder unlocked knows that its owner is gone (AbandonedTemporaries.h).
    // A file is locked through the descriptor its creator writes with.
    FileDescriptor ownerLock;
};

// Whether `name` (a file name, no folder) is one that FreshTemporaryName makes.
bool IsTemporaryName(std::string_view name);

struct TemporaryFile {
    TemporaryPath path;
    FileDescriptor descriptor; // open for writing
};

// Creates a new empty file, with the mode any file written into the folder
// gets, under a fresh temporary name; the system's error when it cannot.
Result<TemporaryFile> CreateTemporaryFile(const std::filesystem::path& folder);

// Creates a new folder for the owner only under a fresh temporary name; the
// system's error when it cannot.
Result<TemporaryPath> CreateTemporaryFolder(const std::filesystem::path& folder);

} // namespace torvane
