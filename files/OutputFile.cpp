// SPDX-License-Identifier: MIT
#include "files/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <unistd.h>

namespace torvane {

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)) {
    fd_ = CreateTemporaryFile(path_.parent_path(), temp_);
    if (!fd_.valid())
        fail();
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail() {
    errorCode_ = errno;
    error_ = messages::SystemError(errorCode_);
}

void OutputFile::discard() {
    fd_.reset();
    if (!temp_.path.empty())
        ::unlink(temp_.path.c_str());
    temp_.path.clear();
    temp_.guard.release();
}

bool OutputFile::sync() {
    if (!fd_.valid())
        return false;
    if (sync_ != Sync::NotYet)
        return sync_ == Sync::Done;
    if (::fsync(fd_.get()) != 0) {
        fail();
        sync_ = Sync::Failed;
        return false;
    }
    sync_ = Sync::Done;
    return true;
}

bool OutputFile::commit() {
    if (!fd_.valid())
        return false;
    if (!fd_.close() || std::rename(temp_.path.c_str(), path_.c_str()) != 0) {
        fail();
        discard();
        return false;
    }
    temp_.path.clear();
    temp_.guard.release();
    return true;
}

} // namespace torvane
