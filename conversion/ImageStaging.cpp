// SPDX-License-Identifier: MIT
#include "conversion/ImageStaging.h"

#include "files/RegularFile.h"
#include "files/TemporaryPath.h"
#include "images/FileOperations.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstring>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace torvane {
namespace {

namespace fs = std::filesystem;
using messages::Message;
using messages::MessageId;

// The highest number tried for a name: an image tries its own name, then "(2)" to "(999)", and is
// reported as NoFreeImageName after that.
constexpr int kMaxNameNumber = 999;

// Compares sizes first, then compares block by block. Any open or read failure gives false, so an
// image is shared only with a file whose bytes were all read and matched.
bool SameContents(const fs::path& a, const fs::path& b) {
    Result<OpenedFile> openedA = OpenRegularFile(a);
    Result<OpenedFile> openedB = OpenRegularFile(b);
    if (!openedA || !openedB || openedA->size != openedB->size)
        return false;
    const FileDescriptor& first = openedA->descriptor;
    const FileDescriptor& second = openedB->descriptor;
    std::array<uint8_t, 64 * 1024> bufferA, bufferB;
    for (;;) {
        ssize_t n = ReadSome(first.get(), bufferA);
        if (n < 0)
            return false;
        // With the sizes equal, the end of the first file with every block matched means the
        // contents are equal.
        if (n == 0)
            return true;
        // ReadSome may return fewer bytes than asked, so the second file is read again until it
        // holds as many bytes as the first block did.
        size_t filled = 0;
        while (filled < static_cast<size_t>(n)) {
            ssize_t m = ReadSome(second.get(), std::span(bufferB).subspan(filled, n - filled));
            // A zero here means the second file ended early; a negative value means a read failed.
            // Either way the files count as different.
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
    // The split is at the last dot: "a.tar.gz" and 3 give "a.tar(3).gz", and "photo" and 2 give
    // "photo(2)".
    return path.stem().string() + "(" + std::to_string(number) + ")" + path.extension().string();
}

// The entry that an image file came from, as the earlier steps reported it.
std::string EntryNameOf(const ImageReport& report, const std::string& file) {
    // Searches from the back, so the latest record of the file gives the entry name. A file that
    // no record names is reported under its own file name.
    auto found = std::find_if(report.rbegin(), report.rend(),
                              [&](const ImageRecord& record) { return record.file == file; });
    return found != report.rend() ? found->name : file;
}

// The earlier records of a staged image name the file it becomes; a shared
// image was not written by this drawing, so its Written record goes.
void FollowInReport(ImageReport& report, const std::string& staged, const std::string& name,
                    bool shared) {
    // The Written record is erased while it still carries the staged name, before the loop below
    // renames the records.
    if (shared)
        std::erase_if(report, [&](const ImageRecord& record) {
            return record.file == staged && record.action == ImageAction::Written;
        });
    for (ImageRecord& record : report) {
        if (record.file == staged)
            record.file = name;
    }
}

// Makes the bytes of the file durable before it takes a name in the
// destination folder, as the drawing's are.
bool Sync(const fs::path& path) {
    Result<OpenedFile> file = OpenRegularFile(path);
    return file && ::fsync(file->descriptor.get()) == 0;
}

} // namespace

// An empty folder becomes ".", so each target destination_ / name is a usable path.
ImageStaging::ImageStaging(fs::path destinationFolder)
    : destination_(destinationFolder.empty() ? fs::path(".") : std::move(destinationFolder)) {}

Result<void> ImageStaging::create() {
    // A second call keeps the folder made by the first one.
    if (created())
        return {};
    Result<TemporaryPath> folder = CreateTemporaryFolder(destination_);
    if (!folder)
        return folder.failure();
    folder_ = std::move(*folder);
    return {};
}

ImageStaging::~ImageStaging() {
    if (!created())
        return;
    std::error_code ec;
    fs::remove_all(folder_.path, ec);
    folder_.guard.release();
}

std::vector<ImageRename> ImageStaging::chooseNames(const RunLedger& ledger, ImageReport& report) {
    // The choices are cleared on every call, so publish() places only what the latest call chose.
    choices_.clear();
    if (!created())
        return {};
    std::vector<std::string> staged;
    std::error_code ec;
    // Symbolic links are skipped, and an iteration error ends the listing with what was found so
    // far.
    for (const fs::directory_entry& entry : fs::directory_iterator(folder_.path, ec)) {
        if (entry.is_regular_file(ec) && !entry.is_symlink(ec))
            staged.push_back(entry.path().filename().string());
    }
    // Sorting makes the order in which images take names independent of the order the folder lists
    // them.
    std::sort(staged.begin(), staged.end());
    std::vector<ImageRename> renames;
    for (const std::string& name : staged) {
        const fs::path stagedPath = fs::path(folder_.path) / name;
        const std::string entry = EntryNameOf(report, name);
        std::optional<Choice> choice;
        for (int number = 1; number <= kMaxNameNumber && !choice; ++number) {
            const std::string candidate = number == 1 ? name : NumberedName(name, number);
            // The chosenAlready check stops two images of this drawing from taking the same name.
            const bool chosenAlready =
                std::any_of(choices_.begin(), choices_.end(),
                            [&](const Choice& other) { return other.name == candidate; });
            const fs::path target = destination_ / candidate;
            struct stat st {};
            // A name that is already chosen, or that a source of the run holds, is passed over
            // whatever is on disk.
            if (chosenAlready || ledger.sourceAt(target))
                continue;
            // lstat does not follow links. A missing file (ENOENT) makes the name free, and any
            // other error passes the name over.
            if (::lstat(target.c_str(), &st) != 0) {
                if (errno == ENOENT)
                    choice = Choice{name, candidate, false};
                continue;
            }
            if (S_ISREG(st.st_mode) && SameContents(stagedPath, target))
                choice = Choice{name, candidate, true};
        }
        // An image without a name stays in the hidden folder, and the destructor removes it.
        if (!choice) {
            report.push_back(
                {entry, ImageAction::Removed, name, Message{MessageId::NoFreeImageName, {}}});
            continue;
        }
        FollowInReport(report, name, choice->name, choice->shared);
        if (choice->shared) {
            // When the run itself wrote the shared file, the report names the source it was
            // written for; otherwise it says the same bytes were already there.
            const fs::path* writer = ledger.writerOf(destination_ / choice->name);
            report.push_back({entry, ImageAction::Shared, choice->name,
                              writer ? Message{MessageId::SameBytesAsImageFor, {writer->string()}}
                                     : Message{MessageId::SameBytesAsFileThere, {}}});
        } else if (choice->name != name) {
            report.push_back({entry, ImageAction::Renamed, choice->name,
                              Message{MessageId::ImageNameTaken, {name}}});
        }
        if (choice->name != name)
            renames.push_back({name, choice->name});
        choices_.push_back(std::move(*choice));
    }
    return renames;
}

Result<void> ImageStaging::publish(RunLedger& ledger, const fs::path& source) {
    for (const Choice& choice : choices_) {
        // A shared file is already in place, so it is not added to placed_ and withdraw() never
        // removes it.
        if (choice.shared)
            continue;
        const fs::path staged = fs::path(folder_.path) / choice.staged;
        const fs::path target = destination_ / choice.name;
        if (!Sync(staged) || !RenameNoReplace(staged, target)) {
            // errno is saved before withdraw(), whose removals could change it.
            const int error = errno;
            withdraw();
            return Fail({MessageId::FileFailed, {choice.name, messages::SystemError(error)}});
        }
        placed_.push_back(choice.name);
        // The ledger entry lets later drawings of the run name this source as the writer of an
        // image they share.
        ledger.addWritten(target, source);
    }
    return {};
}

void ImageStaging::withdraw() {
    for (const std::string& name : placed_)
        RemoveRegularFile(destination_ / name);
    // Clearing the list makes a second withdraw() remove nothing.
    placed_.clear();
}

} // namespace torvane
