// SPDX-License-Identifier: MIT
// The frame of every whole-file write: a temporary file in the destination
// folder filled by `write` and renamed into place, or nothing left behind
// and the reason why.
#pragma once

#include "files/OutputFile.h"
#include "formats/archive/ArchiveWriter.h"

#include <filesystem>
#include <new>
#include <string>

namespace torvane::archive {

// Fills the temporary file; the caller decides when it replaces the
// destination.
template <class WriteFn> Result<void> RunWriteInto(OutputFile& file, WriteFn&& write) {
    try {
        ArchiveWriter out(file);
        write(out);
        out.flush();
    } catch (const WriteError& e) {
        return Fail(e.reason);
    } catch (const std::bad_alloc&) {
        return Fail({messages::MessageId::OutOfMemory, {}});
    }
    return {};
}

// A temporary file for `path`, or why the folder takes none.
inline Result<OutputFile> CreateOutputFile(const std::filesystem::path& path) {
    Result<OutputFile> file = OutputFile::Create(path);
    if (!file)
        return Fail({messages::MessageId::CannotCreateInFolder, {file.error()}});
    return file;
}

// Renames the complete temporary file into place.
inline Result<void> CommitWrite(OutputFile& file) {
    if (Result<void> committed = file.commit(); !committed)
        return Fail({messages::MessageId::CannotFinishFile, {committed.error()}});
    return {};
}

} // namespace torvane::archive
