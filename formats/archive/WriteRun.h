// SPDX-License-Identifier: MIT
// The frame of every whole-file write: a temporary file in the destination
// folder filled by `write` and renamed into place, or nothing left behind
// and the reason in `failureReason`.
#pragma once

#include "files/OutputFile.h"
#include "formats/archive/ArchiveWriter.h"

#include <filesystem>
#include <new>
#include <string>

namespace torvane::archive {

inline bool WriteFailed(messages::Message* failureReason, messages::Message reason) {
    if (failureReason)
        *failureReason = std::move(reason);
    return false;
}

// Fills the open temporary file; the caller decides when it replaces the
// destination.
template <class WriteFn>
bool RunWriteInto(OutputFile& file, messages::Message* failureReason, WriteFn&& write) {
    if (!file.isOpen())
        return WriteFailed(failureReason,
                           {messages::MessageId::CannotCreateInFolder, {file.error()}});
    try {
        ArchiveWriter out(file);
        write(out);
        out.flush();
    } catch (const WriteError& e) {
        return WriteFailed(failureReason, e.reason);
    } catch (const std::bad_alloc&) {
        return WriteFailed(failureReason, {messages::MessageId::OutOfMemory, {}});
    }
    return true;
}

// Renames the complete temporary file into place.
inline bool CommitWrite(OutputFile& file, messages::Message* failureReason) {
    if (!file.commit())
        return WriteFailed(failureReason, {messages::MessageId::CannotFinishFile, {file.error()}});
    return true;
}

} // namespace torvane::archive
