#include "images/TemporaryFile.h"

#include "images/ImageErrors.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <fstream>
#include <stdlib.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {
namespace {

std::error_code LastError() {
    return {errno, std::generic_category()};
}

// The process's file-creation mask, read without changing it (umask() would
// set it, which races with other threads creating files).
mode_t CurrentUmask() {
    constexpr mode_t kUsualUmask = 022;
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.rfind("Umask:", 0) == 0)
            return static_cast<mode_t>(std::strtoul(line.c_str() + 6, nullptr, 8) & 0777);
    }
    return kUsualUmask;
}

} // namespace

TemporaryFile::TemporaryFile(const std::filesystem::path& folder,
                             const std::filesystem::path& target)
    : target_(target) {
    std::string pattern = (folder / ".torvane-XXXXXX.part").string();
    constexpr int kSuffixLength = 5; // ".part"
    int fd = ::mkostemps(pattern.data(), kSuffixLength, O_CLOEXEC);
    if (fd < 0)
        throw FileCreationError(target, LastError());
    fd_ = FileDescriptor(fd);
    path_ = pattern;
    // mkostemps creates the file for its owner only; the finished image gets
    // the permissions of any other file written into the folder.
    constexpr mode_t kImageFileMode = 0644;
    ::fchmod(fd, kImageFileMode & ~CurrentUmask());
}

TemporaryFile::~TemporaryFile() {
    if (!committed_)
        ::unlink(path_.c_str());
}

void TemporaryFile::commit() {
    if (!fd_.close())
        throw FileCreationError(target_, LastError());
    if (std::rename(path_.c_str(), target_.c_str()) != 0)
        throw FileCreationError(target_, LastError());
    committed_ = true;
}

} // namespace torvane
