// SPDX-License-Identifier: MIT
#include "files/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace torvane {

Result<OutputFile> OutputFile::Create(std::filesystem::path path) {
    Result<TemporaryFile> temp = CreateTemporaryFile(path.parent_path());
    if (!temp)
        return temp.failure();
    // The temporary goes in the destination's own folder, so the rename in commit() stays within
    // one file system.
    return OutputFile(std::move(path), std::move(temp->path), std::move(temp->descriptor));
}

OutputFile::OutputFile(std::filesystem::path path, TemporaryPath temp, FileDescriptor fd)
    : path_(std::move(path)), temp_(std::move(temp)), fd_(std::move(fd)) {}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : path_(std::move(other.path_)), temp_(std::move(other.temp_)), fd_(std::move(other.fd_)),
      syncAnswer_(other.syncAnswer_), written_(other.written_) {
    other.temp_.path.clear(); // the moved-from file no longer owns the temporary
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::discard() {
    fd_.reset();
    if (!temp_.path.empty())
        ::unlink(temp_.path.c_str());
    temp_.path.clear();
    temp_.guard.release();
}

Result<void> OutputFile::sync() {
    if (!fd_.valid())
        return Fail(messages::SystemError(EBADF));
    if (!syncAnswer_)
        syncAnswer_ = ::fsync(fd_.get()) == 0 ? 0 : errno;
    if (*syncAnswer_ != 0)
        return Fail(messages::SystemError(*syncAnswer_));
    return {};
}

bool OutputFile::markWritten() {
    if (fd_.valid())
        written_ = MarkWritten(fd_.get());
    return written_.known;
}

Result<void> OutputFile::syncWithOthers() {
    if (!fd_.valid())
        return Fail(messages::SystemError(EBADF));
    if (!syncAnswer_)
        syncAnswer_ = FileSystemSyncs().sync(fd_.get(), written_);
    return sync();
}

Result<void> OutputFile::commit() {
    if (!fd_.valid())
        return Fail(messages::SystemError(EBADF));
    if (!fd_.close() || std::rename(temp_.path.c_str(), path_.c_str()) != 0) {
        // errno is saved first, because discard() unlinks the temporary and could overwrite it.
        const int error = errno;
        discard();
        return Fail(messages::SystemError(error));
    }
    // The name is cleared so the destructor's discard() does not unlink whatever now holds it, and
    // the interrupt cleanup forgets it.
    temp_.path.clear();
    temp_.guard.release();
    return {};
}

} // namespace torvane
