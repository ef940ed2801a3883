// SPDX-License-Identifier: MIT
// Where the files of one embedded-image entry are in the destination folder.
#pragma once

#include "document/Document.h"

#include <filesystem>
#include <optional>
#include <string>

namespace torvane {

struct EmbeddedImageFiles {
    std::string displayName; // the entry's name as UTF-8, for reports
    bool compressed = false; // the name ends in ".gz", any case
    // The image path; nothing when the reader wrote no file for the entry
    // (empty name, size 0, or a name that may not become a file).
    std::optional<std::filesystem::path> imagePath;
    // For a compressed entry, the image path without ".gz"; nothing when that
    // name may not become a file (".gz" alone, "x.jww.gz", ...).
    std::optional<std::filesystem::path> decompressedPath;
};

EmbeddedImageFiles FilesOfEntry(const EmbeddedImageEntry& entry, const std::string& folder);

// The UTF-8 file name to give a decompressed image from the name stored in
// its gzip header: its last path component (after any '/' or '\'), or
// nothing when the stored name does not convert from CP932 or that
// component is not a name that an image may have.
std::optional<std::string> StoredImageFileName(std::string_view storedName);

} // namespace torvane
