// SPDX-License-Identifier: MIT
#include "images/DecodedImage.h"

#include "images/ImageLibrary.h"

#include <Magick++.h>

namespace torvane {
namespace {

int DepthOfColorMap(size_t entries) {
    if (entries <= 2)
        return 1;
    if (entries <= 16)
        return 4;
    return 8;
}

int InferredBitsPerPixel(const Magick::Image& image) {
    constexpr size_t kLargestColorMap = 256;
    // The count straight from the image: the wrapper's colorMapSize() throws
    // for an image without a colour map.
    const size_t entries = image.constImage()->colors;
    if (image.classType() == MagickCore::PseudoClass && entries > 0 && entries <= kLargestColorMap)
        return DepthOfColorMap(entries);
    return image.matte() ? 32 : 24;
}

} // namespace

DecodedImage::DecodedImage(const Magick::Image& pixels, int bitsPerPixel)
    : pixels_(std::make_unique<Magick::Image>(pixels)), bitsPerPixel_(bitsPerPixel) {}

DecodedImage::~DecodedImage() = default;
DecodedImage::DecodedImage(DecodedImage&&) noexcept = default;
DecodedImage& DecodedImage::operator=(DecodedImage&&) noexcept = default;

void DecodedImage::replace(const Magick::Image& pixels, int bitsPerPixel) {
    *pixels_ = pixels;
    bitsPerPixel_ = bitsPerPixel;
}

std::optional<DecodedImage> LoadDecodedImage(const std::filesystem::path& path) {
    try {
        Magick::Image image;
        DecodedImageFacts facts;
        if (!DecodeImageFile(path, image, facts))
            return std::nullopt;
        // Decoding treats warnings as failures; once the image is complete,
        // a warning from a conversion or an encoder is no reason to stop.
        image.quiet(true);
        int bits =
            facts.headerBitsPerPixel != 0 ? facts.headerBitsPerPixel : InferredBitsPerPixel(image);
        return DecodedImage(image, bits);
    } catch (...) {
        return std::nullopt;
    }
}

} // namespace torvane
