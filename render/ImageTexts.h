// SPDX-License-Identifier: MIT
// Texts that stand for a picture ("^@BM" name "," width "," height ...): where
// the picture goes and which file holds it.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::render {

struct ImageTextPlacement {
    std::string name;   // CP932, "%temp%" left out for a picture bound in the drawing
    bool bound = false; // the picture was carried inside the drawing
    double width = 0;   // millimetres on paper
    double height = 0;
};

// Nothing when the text is no picture text or gives no positive size.
std::optional<ImageTextPlacement> ParseImageText(std::string_view cp932);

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
