// SPDX-License-Identifier: MIT
// The pictures that picture texts (adjust/ImageText.h) stand for: their
// files and labels.
#pragma once

#include "adjust/ImageText.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::render {

// A picture file's bytes and their MIME type (BMP, GIF, PNG, JPEG, TIFF,
// recognised from the first bytes).
struct PictureData {
    std::string mimeType;
    std::vector<uint8_t> bytes;
};

// Looks for the picture's file (its name without any folder part) in each
// folder in turn. Nothing when no folder has a readable picture of a known
// format and of at most 64 MiB.
std::optional<PictureData> FindPicture(const ImageTextPlacement& placement,
                                       std::span<const std::filesystem::path> folders);

// The file name of a picture for labels, UTF-8, without folders.
std::string PictureLabel(const ImageTextPlacement& placement);

} // namespace torvane::render
