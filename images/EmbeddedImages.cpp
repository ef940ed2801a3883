// SPDX-License-Identifier: MIT
#include "images/EmbeddedImages.h"

#include "images/BitmapCheck.h"
#include "images/EmbeddedImageFiles.h"
#include "images/FileNameParts.h"
#include "images/FileOperations.h"
#include "images/GzipFileDecompression.h"
#include "text/AsciiCase.h"

#include <array>
#include <sys/stat.h>

namespace torvane {
namespace {

using messages::Message;
using messages::MessageId;

// Pairs an extension, dot included as FileExtension returns it, with the least byte count a file
// of that type may have.
struct MinimumSize {
    std::string_view extension;
    uint64_t bytes;
};

// The smallest file that can hold an image of each type: anything smaller
// is a damaged or empty extraction.
constexpr std::array kMinimumSizes = {
    MinimumSize{".bmp", 66},  MinimumSize{".gif", 34},   MinimumSize{".png", 158},
    MinimumSize{".tif", 220}, MinimumSize{".tiff", 220}, MinimumSize{".pcx", 130},
    MinimumSize{".jpe", 300}, MinimumSize{".jpg", 300},  MinimumSize{".jpeg", 300},
};
constexpr uint64_t kMinimumSizeOtherwise = 50;

// The extension is taken from the last dot and compared ignoring case, so "PHOTO.JPG" gets 300
// bytes, while "scan", with no dot, and "x.png.gz", whose extension is ".gz", match no entry and
// get 50.
uint64_t MinimumImageSize(std::string_view fileName) {
    std::string_view extension = FileExtension(fileName);
    for (const MinimumSize& minimum : kMinimumSizes) {
        if (text::EqualsIgnoringCase(extension, minimum.extension))
            return minimum.bytes;
    }
    return kMinimumSizeOtherwise;
}

// Only the last path component, which is used both for the extension lookup and as the file name
// written into the report.
std::string FileNameOf(const std::filesystem::path& path) {
    return path.filename().string();
}

// Appends one report row: the entry's display name, the action, the bare file name without its
// folder, and an optional reason.
void Record(ImageReport& report, const EmbeddedImageFiles& files, ImageAction action,
            const std::filesystem::path& file, std::optional<Message> reason = std::nullopt) {
    report.push_back({files.displayName, action, FileNameOf(file), std::move(reason)});
}

// Gives the decompressed file the name stored in its gzip header, within the
// same folder and never over another file, then dates it from the header.
// When the rename cannot be made the file keeps its name and its time: the
// header's time belongs to the header's file, and the file already bearing
// that name is not the conversion's to touch.
void ApplyStoredName(const std::filesystem::path& decompressed, const GzipMember& member,
                     const EmbeddedImageFiles& files, ImageReport& report) {
    // When no usable name comes back, the file keeps its decompressed name and is not dated
    // either.
    std::optional<std::string> storedName = StoredImageFileName(*member.storedName);
    if (!storedName)
        return;
    std::filesystem::path named = decompressed.parent_path() / *storedName;
    // A stored name equal to the current one needs no rename and records no Renamed row, but the
    // file is still dated.
    if (named != decompressed) {
        if (!RenameNoReplace(decompressed, named))
            return;
        Record(report, files, ImageAction::Renamed, named);
    }
    // The result is ignored: a time outside 1980 to 2107, such as MTIME 0 (1970), leaves the file
    // with the time it was written at.
    SetModificationTimeAsLocalDosTime(named, member.modificationTime);
}

void DecompressEntry(const EmbeddedImageFiles& files, ImageReport& report) {
    // A missing file, a folder or a symbolic link at the image path is skipped without a report
    // row.
    if (!files.compressed || !files.imagePath || !IsRegularFile(*files.imagePath))
        return;
    // A compressed entry with no name to decompress into is reported as Kept and left compressed.
    if (!files.decompressedPath) {
        Record(report, files, ImageAction::Kept, *files.imagePath,
               Message{MessageId::ImageNameUnusable, {}});
        return;
    }
    std::optional<GzipMember> member;
    try {
        member = DecompressGzipFile(*files.imagePath, *files.decompressedPath);
    } catch (DataError& e) {
        e.image = files.displayName;
        e.step = {messages::MessageId::Decompression, {}};
        throw;
    }
    // No member when the source could not be opened as a regular file; nothing was written and
    // nothing is recorded.
    if (!member)
        return;
    // Recorded before any rename, so the report lists Decompressed and then Renamed in that order.
    Record(report, files, ImageAction::Decompressed, *files.decompressedPath);
    if (member->storedName)
        ApplyStoredName(*files.decompressedPath, *member, files, report);
}

void RemoveIfImplausible(const std::filesystem::path& path, const EmbeddedImageFiles& files,
                         ImageReport& report) {
    // A file that is already gone fails the size test but cannot be removed, so it gets no row.
    if (!IsPlausibleImageFile(path) && RemoveRegularFile(path))
        Record(report, files, ImageAction::Removed, path, Message{MessageId::ImageTooSmall, {}});
}

void RemoveIfNotBitmap(const std::filesystem::path& path, const EmbeddedImageFiles& files,
                       const FinishOptions& options, ImageReport& report) {
    // After RemoveIfImplausible has deleted the file, IsRegularFile is false here, so one file is
    // never reported as removed twice.
    if (!text::EqualsIgnoringCase(FileExtension(FileNameOf(path)), ".bmp") || !IsRegularFile(path))
        return;
    // The caller's decoder takes precedence; without one the structural bitmap check decides.
    const bool loads =
        options.loadsAsBitmap ? options.loadsAsBitmap(path) : IsCompleteBitmapFile(path);
    if (!loads && RemoveRegularFile(path))
        Record(report, files, ImageAction::Removed, path, Message{MessageId::ImageNotABitmap, {}});
}

void FinishEntry(const EmbeddedImageFiles& files, const FinishOptions& options,
                 ImageReport& report) {
    if (!files.imagePath)
        return;
    std::filesystem::path path = *files.imagePath;
    if (files.compressed) {
        // The compressed original is removed even when there is no decompressed path, in which
        // case the entry ends here.
        if (RemoveRegularFile(path))
            Record(report, files, ImageAction::Removed, path,
                   Message{MessageId::CompressedOriginal, {}});
        if (!files.decompressedPath)
            return;
        path = *files.decompressedPath;
    }
    // The steps run in this order and each one first checks that a regular file is still there, so
    // a file removed by the size test is neither decoded as a bitmap nor re-encoded.
    RemoveIfImplausible(path, files, report);
    RemoveIfNotBitmap(path, files, options, report);
    // Only images that were stored compressed are re-encoded.
    if (files.compressed && options.reencode != 0 && options.reencodeImage && IsRegularFile(path))
        options.reencodeImage(path, report);
}

} // namespace

bool IsPlausibleImageFile(const std::filesystem::path& path) {
    struct stat info {};
    // lstat does not follow a link, so a symbolic link is never plausible; for example, a 200-byte
    // "x.png" passes (158) and a 200-byte "x.jpg" fails (300).
    if (::lstat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return false;
    return static_cast<uint64_t>(info.st_size) >= MinimumImageSize(FileNameOf(path));
}

void RecordExtractedImages(const EmbeddedImageList& list, ImageReport& report) {
    for (const EmbeddedImageEntry& entry : list.entries) {
        EmbeddedImageFiles files = FilesOfEntry(entry, list.destinationFolder);
        // Entries whose file the reader did not leave as a regular file are skipped silently.
        if (files.imagePath && IsRegularFile(*files.imagePath))
            Record(report, files, ImageAction::Written, *files.imagePath);
    }
}

void DecompressEmbeddedImages(const EmbeddedImageList& list, ImageReport& report) {
    // Paths are worked out again from the destination folder for each entry; a thrown error stops
    // the loop and leaves the later entries as they are.
    for (const EmbeddedImageEntry& entry : list.entries)
        DecompressEntry(FilesOfEntry(entry, list.destinationFolder), report);
}

void FinishEmbeddedImages(const EmbeddedImageList& list, const FinishOptions& options,
                          ImageReport& report) {
    // Each entry runs through all of its steps before the next entry starts.
    for (const EmbeddedImageEntry& entry : list.entries)
        FinishEntry(FilesOfEntry(entry, list.destinationFolder), options, report);
}

void ClearEmbeddedImageList(EmbeddedImageList& list) {
    list.entries.clear();
    // clear keeps the capacity; shrink_to_fit asks for it to be released as well.
    list.entries.shrink_to_fit();
}

} // namespace torvane
