// SPDX-License-Identifier: MIT
#include "images/ImageReencoding.h"

#include "adjust/ImageText.h"
#include "images/ColorDepth.h"
#include "images/FileNameParts.h"
#include "images/FileOperations.h"
#include "images/ImageLibrary.h"
#include "images/ImageSaving.h"
#include "images/WindowsBitmap.h"
#include "text/AsciiCase.h"

#include <array>
#include <string>

namespace torvane {
namespace {

using messages::Message;
using messages::MessageId;

// JPEG output is always written at this depth, so SaveCurrentAsJpeg converts any other depth to 24
// bits first.
constexpr int kJpegBitsPerPixel = 24;
// Index into kReductionBits, not a bit count: entry 3 is 16, used for any colorDepthChange outside
// 1 to 5.
constexpr int kReductionIndexOtherwise = 3; // 16 bits
constexpr int kMiddleThreshold = 128;
// Indexed by colorDepthChange minus 1, so setting 1 gives 1 bit and setting 5 gives 24 bits.
constexpr std::array kReductionBits = {1, 4, 8, 16, 24};
// Indexed directly by bmpColorMode; entry 0 is 0, which SaveCurrentAsBmp takes as keeping the
// image's own depth.
constexpr std::array kBmpBits = {0, 1, 4, 8, 16, 24, 32};

enum class SavedFormat { Bmp, Jpeg };

struct ReencodingTarget {
    SavedFormat format;
    std::string fileName;
};

// Cuts off exactly as many characters as FileExtension reports, then appends `extension`. If that
// is ".jpg" for "plan.jpg", then "plan.jpg" with ".bmp" gives "plan.bmp".
std::string WithExtension(std::string_view name, std::string_view extension) {
    std::string result(name.substr(0, name.size() - FileExtension(name).size()));
    result += extension;
    return result;
}

// What to write for an image whose earlier name (the name without the
// suffix) is `earlierName`. imageFormat 2, 3 and 5 were made 4 before this.
ReencodingTarget TargetFor(int32_t imageFormat, const std::string& earlierName) {
    // Formats 1 and 4 force BMP and JPEG; every other value falls to the default, which keeps a
    // ".bmp" earlier name as it is and sends everything else to JPEG.
    switch (imageFormat) {
    case 1:
        return {SavedFormat::Bmp, WithExtension(earlierName, ".bmp")};
    case 4:
        return {SavedFormat::Jpeg, WithExtension(earlierName, ".jpg")};
    default:
        // The earlier format, where it is one that is written.
        if (text::EqualsIgnoringCase(FileExtension(earlierName), ".bmp"))
            return {SavedFormat::Bmp, earlierName};
        return {SavedFormat::Jpeg, WithExtension(earlierName, ".jpg")};
    }
}

// These are the GIF, PNG and TIFF choices, which ReencodeImage rewrites to 4 (JPEG) because only
// BMP and JPEG are written.
bool ChoosesUnwrittenFormat(int32_t imageFormat) {
    constexpr int32_t kGif = 2, kPng = 3, kTiff = 5;
    return imageFormat == kGif || imageFormat == kPng || imageFormat == kTiff;
}

// The drawing's name for the entry that produced `fileName`, from the
// records that extraction and decompression made before re-encoding.
std::string EntryNameOf(const ImageReport& report, const std::string& fileName) {
    // Searches from the newest record so the latest step for this file name wins, for example a
    // Renamed record carrying the new name. With no match, the file name itself serves as the
    // entry name.
    for (auto record = report.rbegin(); record != report.rend(); ++record) {
        if (record->file == fileName)
            return record->name;
    }
    return fileName;
}

Message SavedDescription(SavedFormat format, const CurrentImage& current, int quality) {
    if (format == SavedFormat::Jpeg)
        return {MessageId::SavedAsJpeg, {std::to_string(quality)}};
    // Reads the depth after the save, which reflects any conversion SaveCurrentAsBmp made in
    // place.
    return {MessageId::SavedAsBmp, {std::to_string(current.image->bitsPerPixel())}};
}

bool LoadForReencoding(CurrentImage& current, const std::filesystem::path& path,
                       const Settings& settings) {
    // Setting 0 means no colour reduction. Otherwise, for example, setting 3 gives index 2 (8
    // bits), and setting 9 falls back to index 3 (16 bits). Only a dither value of exactly 1 turns
    // dithering on.
    if (settings.colorDepthChange == 0)
        return LoadCurrentImage(current, path);
    int depthIndex = settings.colorDepthChange - 1;
    if (depthIndex < 0 || depthIndex >= static_cast<int>(kReductionBits.size()))
        depthIndex = kReductionIndexOtherwise;
    return LoadAndReduceImage(current, path, depthIndex, settings.dither == 1,
                              settings.monoThreshold);
}

} // namespace

bool LoadImageLibrary(CurrentImage& current) {
    // Drops any earlier image before starting, so a failed start never leaves a stale image
    // behind.
    current.image.reset();
    // Any exception from starting the library becomes a false result, so callers see only the
    // flag.
    try {
        InitializeImageLibrary();
        current.libraryLoaded = true;
    } catch (...) {
        current.libraryLoaded = false;
    }
    return current.libraryLoaded;
}

void UnloadImageLibrary(CurrentImage& current) {
    current.image.reset();
    current.libraryLoaded = false;
}

int ReductionBitsPerPixel(int32_t depthChange) {
    if (depthChange == 0)
        return 0;
    // For example, 5 gives 24 bits, while 0 has already returned 0 and 9 or -1 give 16 bits.
    if (depthChange < 1 || depthChange > static_cast<int32_t>(kReductionBits.size()))
        return kReductionBits[kReductionIndexOtherwise];
    return kReductionBits[static_cast<size_t>(depthChange - 1)];
}

int BmpBitsPerPixel(int32_t bmpColorMode) {
    if (bmpColorMode < 0 || bmpColorMode >= static_cast<int32_t>(kBmpBits.size()))
        return 0;
    return kBmpBits[static_cast<size_t>(bmpColorMode)];
}

bool LoadCurrentImage(CurrentImage& current, const std::filesystem::path& path) {
    // Releases the previous image before decoding the next, so only one decoded image is held at a
    // time and a failed load leaves none.
    current.image.reset();
    current.image = LoadDecodedImage(path);
    return current.image.has_value();
}

bool LoadAndReduceImage(CurrentImage& current, const std::filesystem::path& path, int depthIndex,
                        bool dither, int threshold) {
    if (!LoadCurrentImage(current, path))
        return false;
    if (depthIndex < 0 || depthIndex >= static_cast<int>(kReductionBits.size()))
        depthIndex = kReductionIndexOtherwise;
    // Out-of-range thresholds become 128, which also keeps the uint8_t cast below lossless.
    if (threshold < 0 || threshold > 255)
        threshold = kMiddleThreshold;
    const int bits = kReductionBits[static_cast<size_t>(depthIndex)];
    if (current.image->bitsPerPixel() != bits)
        ConvertColorDepth(*current.image, {bits, dither, static_cast<uint8_t>(threshold)});
    return true;
}

bool SaveCurrentAsBmp(CurrentImage& current, const std::filesystem::path& path, int bits) {
    if (!current.image || (bits > 0 && !IsBitmapDepth(bits)))
        return false;
    // Converts the current image in place, so it stays at the new depth for any later save.
    if (bits > 0 && bits != current.image->bitsPerPixel())
        ConvertColorDepth(*current.image, {bits, false, std::nullopt});
    return SaveDecodedImageAsBmp(*current.image, path);
}

bool SaveCurrentAsJpeg(CurrentImage& current, const std::filesystem::path& path, int quality) {
    if (!current.image)
        return false;
    if (current.image->bitsPerPixel() != kJpegBitsPerPixel)
        ConvertColorDepth(*current.image, {kJpegBitsPerPixel, false, std::nullopt});
    return SaveDecodedImageAsJpeg(*current.image, path, quality);
}

void ReencodeImage(const std::filesystem::path& path, Settings& settings, CurrentImage& current,
                   ImageReport& report) {
    // Every record of this call carries the drawing's entry name, looked up once from the earlier
    // records.
    const std::string fileName = path.filename().string();
    const std::string entryName = EntryNameOf(report, fileName);
    auto record = [&](ImageAction action, const std::string& file, Message reason) {
        report.push_back({entryName, action, file, std::move(reason)});
    };
    // The suffix rule works on the file name alone, so the new file is
    // always in the extracted file's folder.
    const std::string earlierName = ImageNameFromSuffix(fileName);
    // An unchanged name means the file had no format suffix, so there is nothing to re-encode.
    if (earlierName == fileName) {
        record(ImageAction::Kept, fileName, {MessageId::NoFormatSuffix, {}});
        return;
    }
    // This rewrites the caller's settings before the library check, so the change holds for this
    // file and every later one.
    if (ChoosesUnwrittenFormat(settings.imageFormat))
        settings.imageFormat = 4;
    if (!current.libraryLoaded) {
        record(ImageAction::Kept, fileName, {MessageId::ImageLibraryNotLoaded, {}});
        return;
    }
    if (!LoadForReencoding(current, path, settings)) {
        // An unloadable file is deleted. If the delete fails, nothing is recorded for it.
        if (RemoveRegularFile(path))
            record(ImageAction::Removed, fileName, {MessageId::ImageNotLoadable, {}});
        return;
    }
    const ReencodingTarget target = TargetFor(settings.imageFormat, earlierName);
    // Always the extracted file's folder; only the name changes.
    const std::filesystem::path targetPath = path.parent_path() / target.fileName;
    const bool saved =
        target.format == SavedFormat::Bmp
            ? SaveCurrentAsBmp(current, targetPath, BmpBitsPerPixel(settings.bmpColorMode))
            : SaveCurrentAsJpeg(current, targetPath, settings.jpegQuality);
    if (!saved) {
        record(ImageAction::Kept, fileName, {MessageId::ImageNotWritten, {target.fileName}});
        return;
    }
    record(ImageAction::ReEncoded, target.fileName,
           SavedDescription(target.format, current, settings.jpegQuality));
    // The path comparison keeps the file just written from being deleted when both names are the
    // same.
    if (settings.deleteExtracted != 0 && targetPath != path && RemoveRegularFile(path))
        record(ImageAction::Removed, fileName, {MessageId::ReplacedByReencoded, {}});
}

} // namespace torvane
