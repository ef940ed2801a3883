/*
 * Writes a file through a hidden temporary sibling. The constructor creates ".name.XXXXXX" in the
 * destination folder with mkostemp. commit closes it and renames it over the destination. discard,
 * which the destructor also runs, closes and deletes whatever temporary file is still there. Each
 * failure leaves the strerror text in error_. commit clears tempPath_ only after the rename
 * succeeds, so a later discard never unlinks the finished file.
 */
#include "formats/jww/OutputFile.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace torvane {

OutputFile::OutputFile(std::filesystem::path path) : path_(std::move(path)) {
    std::filesystem::path folder = path_.parent_path();
    // For "out/a.jww" the pattern is "out/.a.jww.XXXXXX", and with no folder it is
    // ".a.jww.XXXXXX". Keeping it in the destination folder lets rename replace the file in place.
    std::string pattern = (folder.empty() ? std::string() : folder.string() + "/") + "." +
                          path_.filename().string() + ".XXXXXX";
    // mkostemp rewrites the Xs in place, so it needs a writable, null-terminated buffer rather
    // than the string's own storage.
    std::vector<char> name(pattern.begin(), pattern.end());
    name.push_back('\0');
    fd_ = ::mkostemp(name.data(), O_CLOEXEC);
    if (fd_ < 0) {
        error_ = std::strerror(errno);
        return;
    }
    tempPath_ = name.data();
    // mkostemp creates the file for the owner only; a drawing gets the usual mode.
    mode_t mask = ::umask(0);
    ::umask(mask);
    ::fchmod(fd_, 0666 & ~mask);
}

OutputFile::~OutputFile() {
    discard();
}

void OutputFile::discard() {
    if (fd_ >= 0)
        ::close(fd_);
    fd_ = -1;
    if (!tempPath_.empty())
        ::unlink(tempPath_.c_str());
    tempPath_.clear();
}

bool OutputFile::commit() {
    if (fd_ < 0)
        return false;
    int fd = fd_;
    // fd_ is cleared before closing, so a discard after a failed close does not close the
    // descriptor a second time.
    fd_ = -1;
    if (::close(fd) != 0) {
        error_ = std::strerror(errno);
        discard();
        return false;
    }
    if (std::rename(tempPath_.c_str(), path_.c_str()) != 0) {
        error_ = std::strerror(errno);
        discard();
        return false;
    }
    tempPath_.clear();
    return true;
}

} // namespace torvane
