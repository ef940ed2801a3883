// SPDX-License-Identifier: MIT
// The binding to the image library (ImageMagick's Magick++). Images are only
// ever decoded from bytes whose format was recognised here, with that format
// named explicitly, under resource limits that make a hostile or damaged
// image a failed load instead of a crash or an exhausted machine.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace Magick {
class Image;
}

namespace torvane {

enum class ImageFormat { Unknown, Bmp, Gif, Png, Jpeg, Tiff };

// Largest image file that is decoded at all. It exceeds the bytes of any
// uncompressed image within the pixel limits set on the library.
inline constexpr uint64_t kMaxDecodedImageFileBytes = uint64_t{512} << 20;

// The format that the first bytes of a file announce.
ImageFormat DetectImageFormat(std::span<const uint8_t> firstBytes);

// The library's name for a recognised format ("BMP", ...); "" for Unknown.
std::string_view MagickFormatName(ImageFormat format);

// Starts the library and sets its resource limits, once per process; every
// other function here calls it, so callers need not.
void InitializeImageLibrary();

// Decodes the whole file at `path` into `image`. False (and `image` left
// unspecified) when the file cannot be read, is larger than
// kMaxDecodedImageFileBytes, its format is not one of the five recognised
// ones, or the library reports any error or warning while decoding it.
// `format` receives the recognised format when not null.
bool DecodeImageFile(const std::filesystem::path& path, Magick::Image& image,
                     ImageFormat* format = nullptr);

// What a decoded file's own bytes say about it.
struct DecodedImageFacts {
    ImageFormat format = ImageFormat::Unknown;
    // For a BMP, the bits per pixel its header declares (1, 4, 8, 16, 24 or
    // 32); 0 for the other formats and for any other declared value.
    int headerBitsPerPixel = 0;
};

// DecodeImageFile that also reports what the file's header declares.
bool DecodeImageFile(const std::filesystem::path& path, Magick::Image& image,
                     DecodedImageFacts& facts);

// True when the file is a BMP (by its bytes) that decodes completely.
bool LoadsAsBitmap(const std::filesystem::path& path);

} // namespace torvane
