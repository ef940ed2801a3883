// SPDX-License-Identifier: MIT
#include "images/ImageSaving.h"

#include "files/FileDescriptor.h"
#include "files/OutputFile.h"
#include "images/ImageErrors.h"
#include "images/WindowsBitmap.h"

#include <Magick++.h>
#include <algorithm>
#include <functional>
#include <new>
#include <optional>
#include <vector>

namespace torvane {
namespace {

constexpr size_t kRgbaBytes = 4;
constexpr size_t kWriteChunkBytes = size_t{1} << 20;

// Fills a temporary file beside `target` through `fill` and renames it into
// place. False, with no file left behind, when `fill` fails or the file
// cannot be created, written or renamed.
bool WriteThroughTemporaryFile(const std::filesystem::path& target,
                               const std::function<bool(int fd)>& fill) {
    Result<OutputFile> file = OutputFile::Create(target);
    return file && fill(file->fd()) && file->commit();
}

// One row of the image as 8-bit RGBA.
void ExportRow(Magick::Image& image, size_t y, std::vector<uint8_t>& rgba) {
    rgba.resize(image.columns() * kRgbaBytes);
    image.write(0, static_cast<ssize_t>(y), image.columns(), 1, "RGBA", MagickCore::CharPixel,
                rgba.data());
}

std::optional<BitmapPalette> CollectPalette(Magick::Image& image, int bitsPerPixel) {
    BitmapPalette palette(size_t{1} << bitsPerPixel);
    std::vector<uint8_t> rgba;
    for (size_t y = 0; y < image.rows(); ++y) {
        ExportRow(image, y, rgba);
        if (!palette.add(rgba))
            return std::nullopt;
    }
    return palette;
}

std::optional<WindowsBitmapEncoder> EncoderFor(Magick::Image& image, int bitsPerPixel) {
    std::optional<BitmapPalette> palette;
    if (bitsPerPixel <= 8) {
        palette = CollectPalette(image, bitsPerPixel);
        if (!palette)
            return std::nullopt;
    }
    return WindowsBitmapEncoder::Create(static_cast<uint32_t>(image.columns()),
                                        static_cast<uint32_t>(image.rows()), bitsPerPixel,
                                        std::move(palette));
}

// The rows go out bottom row first, gathered into chunks of about a megabyte.
bool WriteBitmap(int fd, Magick::Image& image, const WindowsBitmapEncoder& encoder) {
    std::vector<uint8_t> out = encoder.header();
    std::vector<uint8_t> rgba;
    for (size_t y = image.rows(); y-- > 0;) {
        ExportRow(image, y, rgba);
        encoder.appendRow(rgba, out);
        if (out.size() >= kWriteChunkBytes) {
            if (!WriteAll(fd, out))
                return false;
            out.clear();
        }
    }
    return WriteAll(fd, out);
}

int JpegQuality(int quality) {
    constexpr int kCoarsest = 1;
    constexpr int kFinest = 100;
    return std::clamp(quality, kCoarsest, kFinest);
}

} // namespace

bool SaveDecodedImageAsBmp(const DecodedImage& image, const std::filesystem::path& target) {
    try {
        Magick::Image pixels = image.pixels();
        std::optional<WindowsBitmapEncoder> encoder = EncoderFor(pixels, image.bitsPerPixel());
        if (!encoder)
            return false;
        return WriteThroughTemporaryFile(target,
                                         [&](int fd) { return WriteBitmap(fd, pixels, *encoder); });
    } catch (const Magick::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

bool SaveDecodedImageAsJpeg(const DecodedImage& image, const std::filesystem::path& target,
                            int quality) {
    try {
        Magick::Image pixels = image.pixels();
        // Colour even when the pixels are grey: the encoder would otherwise
        // write a one-channel JPEG for a grey or black-and-white image.
        pixels.type(MagickCore::TrueColorType);
        pixels.quality(static_cast<size_t>(JpegQuality(quality)));
        pixels.interlaceType(MagickCore::NoInterlace);
        Magick::Blob blob;
        pixels.write(&blob, "JPEG");
        const std::span<const uint8_t> bytes(static_cast<const uint8_t*>(blob.data()),
                                             blob.length());
        return WriteThroughTemporaryFile(target, [&](int fd) { return WriteAll(fd, bytes); });
    } catch (const Magick::Exception&) {
        return false;
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace torvane
