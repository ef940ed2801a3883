// SPDX-License-Identifier: MIT
#include "images/GzipFileDecompression.h"

#include "files/FileDescriptor.h"
#include "files/OutputFile.h"
#include "images/ImageErrors.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>

namespace torvane {

std::optional<GzipMember> DecompressGzipFile(const std::filesystem::path& source,
                                             const std::filesystem::path& target) {
    // O_NOFOLLOW makes the open fail on a link, and fstat checks the descriptor that is actually
    // read rather than the name, so the file cannot be swapped between the check and the read.
    FileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (!input.valid() || ::fstat(input.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;

    Result<OutputFile> output = OutputFile::Create(target);
    if (!output)
        throw FileCreationError(target, output.error());
    // A failed write throws out of InflateGzip, so commit is never reached.
    auto write = [&](std::span<const uint8_t> data) {
        if (!WriteAll(output->fd(), data))
            throw FileCreationError(target, messages::SystemError(errno));
    };
    GzipMember member = InflateGzip(input.get(), write);
    // Reached only after InflateGzip has returned, which means the trailer was checked.
    if (Result<void> committed = output->commit(); !committed)
        throw FileCreationError(target, committed.error());
    return member;
}

} // namespace torvane
