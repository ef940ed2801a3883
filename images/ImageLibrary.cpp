// SPDX-License-Identifier: MIT
#include "images/ImageLibrary.h"

#include "files/FileDescriptor.h"

#include <Magick++.h>
#include <algorithm>
#include <array>
#include <fcntl.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>

namespace torvane {
namespace {

using namespace std::string_view_literals;

// Limits on what one decode may take. The system's ImageMagick policy can
// lower them further, never raise them. With no disk allowed for the pixel
// cache, an image that does not fit the memory and map limits fails at once
// instead of spilling gigabytes into temporary files.
constexpr uint64_t kMaxImageWidth = 16384;
constexpr uint64_t kMaxImageHeight = 16384;
constexpr uint64_t kMaxImageArea = uint64_t{128} << 20; // pixels
constexpr uint64_t kMaxPixelMemory = uint64_t{1} << 30;
constexpr uint64_t kMaxPixelMap = uint64_t{1} << 30;
constexpr uint64_t kMaxPixelDisk = 0;
constexpr uint64_t kMaxFrames = 64;

struct Signature {
    ImageFormat format;
    std::string_view bytes;
};

constexpr std::array kSignatures = {
    Signature{ImageFormat::Bmp, "BM"sv},
    Signature{ImageFormat::Gif, "GIF87a"sv},
    Signature{ImageFormat::Gif, "GIF89a"sv},
    Signature{ImageFormat::Png, "\x89PNG\r\n\x1a\n"sv},
    Signature{ImageFormat::Jpeg, "\xFF\xD8\xFF"sv},
    Signature{ImageFormat::Tiff, "II*\0"sv},
    Signature{ImageFormat::Tiff, "MM\0*"sv},
};

bool StartsWith(std::span<const uint8_t> data, std::string_view prefix) {
    return data.size() >= prefix.size() &&
           std::equal(prefix.begin(), prefix.end(), data.begin(),
                      [](char p, uint8_t d) { return static_cast<uint8_t>(p) == d; });
}

void SetResourceLimits() {
    using Magick::ResourceLimits;
    ResourceLimits::width(kMaxImageWidth);
    ResourceLimits::height(kMaxImageHeight);
    ResourceLimits::area(kMaxImageArea);
    ResourceLimits::memory(kMaxPixelMemory);
    ResourceLimits::map(kMaxPixelMap);
    ResourceLimits::disk(kMaxPixelDisk);
    ResourceLimits::listLength(kMaxFrames);
}

struct ImageBytes {
    Magick::Blob blob; // empty when the file could not be used
    ImageFormat format = ImageFormat::Unknown;
    int bitmapBitsPerPixel = 0; // see DecodedImageFacts
};

uint32_t LittleEndian(std::span<const uint8_t> bytes, size_t offset, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= uint32_t{bytes[offset + i]} << (8 * i);
    return value;
}

// The bit count of a bitmap's header: the OS/2 1.x header (12 bytes) keeps
// it at offset 24, every later Windows header at offset 28.
int BitmapHeaderBitsPerPixel(std::span<const uint8_t> bytes) {
    constexpr size_t kInfoHeaderSizeOffset = 14;
    constexpr uint32_t kCoreHeaderSize = 12;
    constexpr size_t kCoreBitCountOffset = 24;
    constexpr size_t kInfoBitCountOffset = 28;
    if (bytes.size() < kInfoHeaderSizeOffset + 4)
        return 0;
    size_t offset = LittleEndian(bytes, kInfoHeaderSizeOffset, 4) == kCoreHeaderSize
                        ? kCoreBitCountOffset
                        : kInfoBitCountOffset;
    if (bytes.size() < offset + 2)
        return 0;
    uint32_t bits = LittleEndian(bytes, offset, 2);
    constexpr std::array kBitmapDepths = {1u, 4u, 8u, 16u, 24u, 32u};
    return std::find(kBitmapDepths.begin(), kBitmapDepths.end(), bits) != kBitmapDepths.end()
               ? static_cast<int>(bits)
               : 0;
}

// Windows does not check the file-size field of a bitmap, and writers that
// leave it 0 or count padding differently exist; the library refuses such a
// bitmap outright. The field is set to the true size so that only the pixel
// data decides: a file too short for its pixels is still refused.
void NormaliseBitmapFileSize(std::span<uint8_t> bytes) {
    constexpr size_t kFileSizeOffset = 2;
    constexpr size_t kFileSizeBytes = 4;
    if (bytes.size() < kFileSizeOffset + kFileSizeBytes)
        return;
    uint32_t size = static_cast<uint32_t>(std::min<uint64_t>(bytes.size(), UINT32_MAX));
    for (size_t i = 0; i < kFileSizeBytes; ++i)
        bytes[kFileSizeOffset + i] = static_cast<uint8_t>(size >> (8 * i));
}

// The whole file and the format its first bytes announce; an empty blob
// when it cannot be read, is not a regular file, or is too large to decode.
ImageBytes ReadImageBytes(const std::filesystem::path& path) {
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        info.st_size <= 0 || static_cast<uint64_t>(info.st_size) > kMaxDecodedImageFileBytes)
        return {};
    size_t size = static_cast<size_t>(info.st_size);
    std::unique_ptr<uint8_t[]> data = std::make_unique_for_overwrite<uint8_t[]>(size);
    size_t filled = 0;
    while (filled < size) {
        ssize_t n = ReadSome(file.get(), {data.get() + filled, size - filled});
        if (n <= 0)
            return {}; // a read error, or the file shrank while being read
        filled += static_cast<size_t>(n);
    }
    ImageBytes bytes;
    bytes.format = DetectImageFormat({data.get(), size});
    if (bytes.format == ImageFormat::Bmp) {
        NormaliseBitmapFileSize({data.get(), size});
        bytes.bitmapBitsPerPixel = BitmapHeaderBitsPerPixel({data.get(), size});
    }
    // The blob takes the buffer over and frees it with delete[].
    bytes.blob.updateNoCopy(data.release(), size, Magick::Blob::NewAllocator);
    return bytes;
}

// Decodes with the format named explicitly, so the library never guesses
// from the content or a name. Any exception is a failed load: Magick::Error,
// Magick::Warning (thrown as well, since an image decoded with complaints,
// such as a truncated file, is not complete) and std::bad_alloc alike.
bool DecodeImageBytes(const ImageBytes& bytes, Magick::Image& image) {
    if (bytes.format == ImageFormat::Unknown)
        return false;
    try {
        image.quiet(false);
        image.read(bytes.blob, Magick::Geometry(), std::string(MagickFormatName(bytes.format)));
        return image.columns() > 0 && image.rows() > 0;
    } catch (...) {
        return false;
    }
}

} // namespace

ImageFormat DetectImageFormat(std::span<const uint8_t> firstBytes) {
    for (const Signature& signature : kSignatures) {
        if (StartsWith(firstBytes, signature.bytes))
            return signature.format;
    }
    return ImageFormat::Unknown;
}

std::string_view MagickFormatName(ImageFormat format) {
    switch (format) {
    case ImageFormat::Bmp:
        return "BMP";
    case ImageFormat::Gif:
        return "GIF";
    case ImageFormat::Png:
        return "PNG";
    case ImageFormat::Jpeg:
        return "JPEG";
    case ImageFormat::Tiff:
        return "TIFF";
    case ImageFormat::Unknown:
        break;
    }
    return "";
}

void InitializeImageLibrary() {
    static std::once_flag once;
    std::call_once(once, [] {
        Magick::InitializeMagick(nullptr);
        SetResourceLimits();
    });
}

bool DecodeImageFile(const std::filesystem::path& path, Magick::Image& image, ImageFormat* format) {
    DecodedImageFacts facts;
    bool decoded = DecodeImageFile(path, image, facts);
    if (format != nullptr)
        *format = facts.format;
    return decoded;
}

bool DecodeImageFile(const std::filesystem::path& path, Magick::Image& image,
                     DecodedImageFacts& facts) {
    InitializeImageLibrary();
    facts = {};
    try {
        ImageBytes bytes = ReadImageBytes(path);
        facts.format = bytes.format;
        facts.headerBitsPerPixel = bytes.bitmapBitsPerPixel;
        return DecodeImageBytes(bytes, image);
    } catch (...) {
        return false; // std::bad_alloc while reading the file
    }
}

bool LoadsAsBitmap(const std::filesystem::path& path) {
    InitializeImageLibrary();
    try {
        ImageBytes bytes = ReadImageBytes(path);
        if (bytes.format != ImageFormat::Bmp)
            return false;
        Magick::Image image;
        return DecodeImageBytes(bytes, image);
    } catch (...) {
        return false;
    }
}

} // namespace torvane
