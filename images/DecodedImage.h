// SPDX-License-Identifier: MIT
// A decoded image as the re-encoding works on it: the library's pixels and
// the depth in bits per pixel that the image has in the sense of a Windows
// bitmap (1, 4, 8, 16, 24 or 32). The depth is what a save keeps and what a
// colour conversion compares against.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>

namespace Magick {
class Image;
}

namespace torvane {

class DecodedImage {
public:
    DecodedImage(const Magick::Image& pixels, int bitsPerPixel);
    ~DecodedImage();
    DecodedImage(DecodedImage&&) noexcept;
    DecodedImage& operator=(DecodedImage&&) noexcept;
    DecodedImage(const DecodedImage&) = delete;
    DecodedImage& operator=(const DecodedImage&) = delete;

    int bitsPerPixel() const { return bitsPerPixel_; }
    const Magick::Image& pixels() const { return *pixels_; }
    // Replaces the pixels and their depth together, so that they never disagree.
    void replace(const Magick::Image& pixels, int bitsPerPixel);

private:
    std::unique_ptr<Magick::Image> pixels_;
    int bitsPerPixel_;
};

// Decodes the file (a BMP, GIF, PNG, JPEG or TIFF by its bytes, within the
// binding's limits). Nothing when it cannot be loaded; never throws. A BMP
// has the depth its header declares; any other image 1, 4 or 8 bits when it
// is decoded with a colour map of at most 2, 16 or 256 entries, else 32
// bits with transparency and 24 without.
std::optional<DecodedImage> LoadDecodedImage(const std::filesystem::path& path);

} // namespace torvane
