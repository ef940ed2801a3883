#include "files/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)) {
    std::filesystem::path folder = path_.parent_path();
    std::string name = (folder.empty() ? std::string() : folder.string() + "/") + "." +
                       path_.filename().string() + ".XXXXXX";
    fd_ = FileDescriptor(::mkostemp(name.data(), O_CLOEXEC));
    if (!fd_.valid()) {
        fail();
        return;
    }
    tempPath_ = name;
    // mkostemp creates the file for the owner only; the result gets the mode
    // of any other file written into the folder.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_.get(), 0666 & ~mask);
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::fail() {
    errorCode_ = errno;
    error_ = std::strerror(errorCode_);
}

void OutputFile::discard() {
    fd_.reset();
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

bool OutputFile::commit() {
    if (!fd_.valid())
        return false;
    if (!fd_.close() || std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        fail();
        discard();
        return false;
    }
    tempPath_.clear();
    return true;
}

} // namespace torvane
