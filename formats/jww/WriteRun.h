// The frame of every whole-file write: a temporary file in the destination
// folder filled by `write` and renamed into place, or nothing left behind
// and the reason in `failureReason`.
#pragma once

#include "files/OutputFile.h"
#include "formats/jww/ArchiveWriter.h"

#include <filesystem>
#include <new>
#include <string>

namespace torvane::archive {

template <class WriteFn>
bool RunWrite(const std::filesystem::path& path, std::string* failureReason, WriteFn&& write) {
    auto fail = [&](std::string reason) {
        if (failureReason)
            *failureReason = std::move(reason);
        return false;
    };
    OutputFile file(path);
    if (!file.isOpen())
        return fail("cannot create a file in the destination folder: " + file.error());
    try {
        ArchiveWriter out(file.fd());
        write(out);
        out.flush();
    } catch (const WriteError& e) {
        return fail(e.reason);
    } catch (const std::bad_alloc&) {
        return fail("out of memory");
    }
    if (!file.commit())
        return fail("cannot finish the file: " + file.error());
    return true;
}

} // namespace torvane::archive
