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
    FileDescriptor input(::open(source.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (!input.valid() || ::fstat(input.get(), &info) != 0 || !S_ISREG(info.st_mode))
        return std::nullopt;

    OutputFile output(target);
    if (!output.isOpen())
        throw FileCreationError(target, {output.errorCode(), std::generic_category()});
    auto write = [&](std::span<const uint8_t> data) {
        if (!WriteAll(output.fd(), data))
            throw FileCreationError(target, {errno, std::generic_category()});
    };
    GzipMember member = InflateGzip(input.get(), write);
    if (!output.commit())
        throw FileCreationError(target, {output.errorCode(), std::generic_category()});
    return member;
}

} // namespace torvane
