// SPDX-License-Identifier: MIT
// An output file written under a temporary name in its destination folder and
// renamed into place only when complete: a failed or abandoned write leaves
// neither a half-written file nor a temporary one behind, and neither does an
// interruption once InstallInterruptCleanup has run.
#pragma once

#include "files/FileDescriptor.h"
#include "files/TemporaryPath.h"
#include "messages/Message.h"

#include <filesystem>
#include <string>

namespace torvane {

class OutputFile {
public:
    explicit OutputFile(std::filesystem::path path);
    ~OutputFile(); // removes the temporary file unless committed
    OutputFile(const OutputFile&) = delete;
    OutputFile& operator=(const OutputFile&) = delete;

    bool isOpen() const { return fd_.valid(); }
    int fd() const { return fd_.get(); }
    const std::filesystem::path& path() const { return path_; }
    // What failed, for messages; `errorCode()` for callers that throw.
    const messages::Message& error() const { return error_; }
    int errorCode() const { return errorCode_; }

    // Makes the written data durable before the file replaces another one.
    // False (with error()) when the system reports a failed write. Its
    // answer is kept: a later call has nothing to do after a success and
    // fails again after a failure (the system reports a lost write once).
    bool sync();

    // Closes the temporary file and renames it to the final path, replacing a
    // file there. False (with error()) when either step fails.
    bool commit();

private:
    void fail();
    void discard();

    std::filesystem::path path_;
    TemporaryPath temp_;
    FileDescriptor fd_;
    messages::Message error_ = messages::SystemError(0);
    int errorCode_ = 0;
    enum class Sync { NotYet, Done, Failed } sync_ = Sync::NotYet;
};

} // namespace torvane
