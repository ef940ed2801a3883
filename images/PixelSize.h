// SPDX-License-Identifier: MIT
// The size in pixels of a picture file, read from its header: BMP (Windows
// and OS/2), GIF, PNG, JPEG and TIFF, the formats that pictures of drawings
// come in. Nothing is decoded.
#pragma once

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>

namespace torvane {

struct PixelSize {
    uint32_t width = 0;
    uint32_t height = 0;

    bool operator==(const PixelSize&) const = default;
};

// From a file's first bytes (or all of them): nothing when they are none of
// these formats, give no positive size, or end before the size.
std::optional<PixelSize> PixelSizeOf(std::span<const uint8_t> bytes);

// The same of a regular file (links followed); nothing when there is none
// or it cannot be read.
std::optional<PixelSize> PixelSizeOfFile(const std::filesystem::path& path);

} // namespace torvane
