// SPDX-License-Identifier: MIT
#include "conversion/ImageStaging.h"

#include "files/RegularFile.h"
#include "files/TemporaryPath.h"
#include "images/FileOperations.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace torvane {
namespace {

namespace fs = std::filesystem;

constexpr int kMaxNameNumber = 999;

bool SameContents(const fs::path& a, const fs::path& b) {
    FileDescriptor first = OpenRegularFile(a);
    FileDescriptor second = OpenRegularFile(b);
    struct stat sa {
    }, sb{};
    if (!first.valid() || !second.valid() || ::fstat(first.get(), &sa) != 0 ||
        ::fstat(second.get(), &sb) != 0 || sa.st_size != sb.st_size)
        return false;
    std::array<uint8_t, 64 * 1024> bufferA, bufferB;
    for (;;) {
        ssize_t n = ReadSome(first.get(), bufferA);
        if (n < 0)
            return false;
        if (n == 0)
            return true;
        size_t filled = 0;
        while (filled < static_cast<size_t>(n)) {
            ssize_t m = ReadSome(second.get(), std::span(bufferB).subspan(filled, n - filled));
            if (m <= 0)
                return false;
            filled += static_cast<size_t>(m);
        }
        if (std::memcmp(bufferA.data(), bufferB.data(), filled) != 0)
            return false;
    }
}

// "photo_jpg.bmp" and 2 give "photo_jpg(2).bmp".
std::string NumberedName(const std::string& name, int number) {
    const fs::path path(name);
    return path.stem().string() + "(" + std::to_string(number) + ")" + path.extension().string();
}

// The entry that an image file came from, as the earlier steps reported it.
std::string EntryNameOf(const ImageReport& report, const std::string& file) {
    auto found = std::find_if(report.rbegin(), report.rend(),
                              [&](const ImageRecord& record) { return record.file == file; });
    return found != report.rend() ? found->name : file;
}

} // namespace

ImageStaging::ImageStaging(fs::path destinationFolder)
    : destination_(destinationFolder.empty() ? fs::path(".") : std::move(destinationFolder)) {}

bool ImageStaging::create() {
    if (created())
        return true;
    if (!CreateTemporaryFolder(destination_, folder_)) {
        error_ = std::strerror(errno);
        return false;
    }
    return true;
}

ImageStaging::~ImageStaging() {
    if (!created())
        return;
    std::error_code ec;
    fs::remove_all(folder_.path, ec);
    folder_.guard.release();
}

std::vector<ImageRename> ImageStaging::publish(RunLedger& ledger, const fs::path& source,
                                               ImageReport& report) {
    if (!created())
        return {};
    std::vector<std::string> names;
    std::error_code ec;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path, ec)) {
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec))
            names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    std::vector<ImageRename> renames;
    for (const std::string& name : names)
        publishOne(name, ledger, source, report, renames);
    return renames;
}

void ImageStaging::publishOne(const std::string& name, RunLedger& ledger, const fs::path& source,
                              ImageReport& report, std::vector<ImageRename>& renames) {
    const fs::path staged = fs::path(folder_.path) / name;
    const fs::path target = destination_ / name;
    const std::string entry = EntryNameOf(report, name);
    if (const fs::path* writer = ledger.writerOf(target)) {
        if (SameContents(staged, target)) {
            report.push_back(
                {entry, "shared", name, "same bytes as the image written for " + writer->string()});
            return;
        }
    } else if (!ledger.sourceAt(target)) {
        struct stat st {};
        const bool existed = ::lstat(target.c_str(), &st) == 0;
        if (::rename(staged.c_str(), target.c_str()) == 0) {
            ledger.addWritten(target, source);
            if (existed)
                report.push_back({entry, "replaced", name, "a file of that name was there"});
            return;
        }
    }
    for (int number = 2; number <= kMaxNameNumber; ++number) {
        const std::string free = NumberedName(name, number);
        if (ledger.writerOf(destination_ / free) && SameContents(staged, destination_ / free)) {
            report.push_back({entry, "shared", free, "same bytes as an image of this run"});
            renames.push_back({name, free});
            return;
        }
        if (RenameNoReplace(staged, destination_ / free)) {
            ledger.addWritten(destination_ / free, source);
            report.push_back({entry, "renamed", free, "the name " + name + " was taken"});
            renames.push_back({name, free});
            return;
        }
    }
    report.push_back({entry, "removed", name, "no free name in the destination folder"});
}

} // namespace torvane
