// SPDX-License-Identifier: MIT
// An output file written under a temporary name in its destination folder and
// renamed into place only when complete: a failed or abandoned write leaves
// neither a half-written file nor a temporary one behind, and neither does an
// interruption once InstallInterruptCleanup has run.
#pragma once

#include "files/FileDescriptor.h"
#include "files/FileSystemSync.h"
#include "files/TemporaryPath.h"
#include "messages/Result.h"

#include <filesystem>
#include <optional>
#include <string>

namespace torvane {

class OutputFile {
public:
    // A new temporary file in the folder of `path`, or why it cannot be made.
    static Result<OutputFile> Create(std::filesystem::path path);
    ~OutputFile(); // removes the temporary file unless committed
    OutputFile(OutputFile&& other) noexcept;
    OutputFile& operator=(OutputFile&&) = delete;
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    int fd() const { return fd_.get(); }
    const std::filesystem::path& path() const { return path_; }

    // Makes the written data durable before the file replaces another one;
    // the system's error when it reports a failed write. Its answer is kept:
    // a later call has nothing to do after a success and fails again after a
    // failure.
    Result<void> sync();
    // Says that the file is written: a sync of its whole file system that
    // begins from now on makes it durable (FileSystemSync.h). False when
    // the file is to be synced on its own (a large file).
    bool markWritten();
    // sync() through a sync of the whole file system shared with the other
    // files written meanwhile, for runs of many files; it needs markWritten
    // (without it, the file syncs alone).
    Result<void> syncWithOthers();
    // Closes the temporary file and renames it to the final path, replacing a
    // file there; the system's error when either step fails, and the
    // temporary file is gone.
    Result<void> commit();

private:
    OutputFile(std::filesystem::path path, TemporaryPath temp, FileDescriptor fd);
    void discard();

    std::filesystem::path path_;
    TemporaryPath temp_;
    FileDescriptor fd_;
    // The answer of the first sync, kept: 0, or the system's error (it
    // reports a lost write once, so a later sync must fail again).
    std::optional<int> syncAnswer_;
    WrittenMark written_;
};

} // namespace torvane
