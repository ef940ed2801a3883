// SPDX-License-Identifier: MIT
// Post-processing of the images that the reader wrote out of a version-7
// drawing into the destination folder: gzip decompression, the removal of
// compressed originals and of files that cannot be the images they claim to
// be, and the hand-over of formerly compressed images to re-encoding.
#pragma once

#include "document/Document.h"
#include "images/GzipInflater.h"
#include "images/ImageErrors.h"
#include "images/ImageReport.h"

#include <filesystem>
#include <functional>

namespace torvane {

struct FinishOptions {
    int reencode = 0; // setting reencodeImages: re-encode formerly compressed images when not 0
    // Re-encodes the image file at the path; null leaves images as they are.
    std::function<void(const std::filesystem::path&, ImageReport&)> reencodeImage;
    // Whether the file at the path decodes as a bitmap; null uses the
    // structural check of BitmapCheck.h.
    std::function<bool(const std::filesystem::path&)> loadsAsBitmap;
};

// The size test: false when there is no regular file at `path` or it is
// smaller than the least a file of its extension can be (.bmp 66, .gif 34,
// .png 158, .tif/.tiff 220, .pcx 130, .jpe/.jpg/.jpeg 300, others 50 bytes).
bool IsPlausibleImageFile(const std::filesystem::path& path);

// Records Written for every entry whose file the reader left in the folder.
void RecordExtractedImages(const EmbeddedImageList& list, ImageReport& report);

// Decompresses, in list order, each compressed entry (name ending in ".gz",
// any case) whose file exists, into its name without ".gz", replacing a file
// there. A name stored in the gzip header then renames the result (file-name
// part only, never replacing a file) and dates it by the header's MTIME.
// Throws DataError or FileCreationError; images done before the fault stay,
// and no partial or temporary file is left for the one that failed.
void DecompressEmbeddedImages(const EmbeddedImageList& list, ImageReport& report);

// Per entry: removes the compressed original, removes the (decompressed)
// file when it fails the size test or is a .bmp that does not decode as a
// bitmap (by `options.loadsAsBitmap`), and hands formerly compressed images to
// `options.reencodeImage` when `options.reencode` is not 0.
void FinishEmbeddedImages(const EmbeddedImageList& list, const FinishOptions& options,
                          ImageReport& report);

// Empties the entries; the destination folder stays.
void ClearEmbeddedImageList(EmbeddedImageList& list);

} // namespace torvane
