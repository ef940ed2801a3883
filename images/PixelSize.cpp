// SPDX-License-Identifier: MIT
#include "images/PixelSize.h"

#include "files/RegularFile.h"

#include <algorithm>
#include <cstdint>
#include <string>

namespace torvane {
namespace {

// The header of every format but TIFF lies within this many bytes (a JPEG's
// frame may follow a large Exif segment); a TIFF's directory may lie
// anywhere, so that file is read again in full up to kLargestPicture.
constexpr size_t kHeaderBytes = 1 << 20;
constexpr size_t kLargestPicture = 64 << 20;

class Bytes {
public:
    explicit Bytes(std::span<const uint8_t> bytes) : bytes_(bytes) {}

    bool has(size_t offset, size_t count) const {
        return offset <= bytes_.size() && count <= bytes_.size() - offset;
    }
    bool startsWith(std::initializer_list<uint8_t> magic) const {
        return has(0, magic.size()) && std::equal(magic.begin(), magic.end(), bytes_.begin());
    }
    uint8_t at(size_t offset) const { return bytes_[offset]; }
    // Unsigned numbers of `count` bytes, little- or big-endian; call has() first.
    uint32_t le(size_t offset, size_t count) const {
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value |= uint32_t{bytes_[offset + i]} << (8 * i);
        return value;
    }
    uint32_t be(size_t offset, size_t count) const {
        uint32_t value = 0;
        for (size_t i = 0; i < count; ++i)
            value = value << 8 | bytes_[offset + i];
        return value;
    }

private:
    std::span<const uint8_t> bytes_;
};

std::optional<PixelSize> Positive(uint32_t width, uint32_t height) {
    if (width == 0 || height == 0)
        return std::nullopt;
    return PixelSize{width, height};
}

std::optional<PixelSize> BitmapSize(const Bytes& b) {
    constexpr size_t kInfo = 14;              // after the file header
    constexpr uint32_t kCoreHeaderBytes = 12; // OS/2 1.x: 16-bit sizes
    if (!b.has(kInfo, 4))
        return std::nullopt;
    if (b.le(kInfo, 4) == kCoreHeaderBytes)
        return b.has(kInfo + 4, 4) ? Positive(b.le(kInfo + 4, 2), b.le(kInfo + 6, 2))
                                   : std::nullopt;
    if (!b.has(kInfo + 4, 8))
        return std::nullopt;
    const auto width = static_cast<int32_t>(b.le(kInfo + 4, 4));
    const auto height = static_cast<int32_t>(b.le(kInfo + 8, 4));
    // A negative height stores the rows from the top.
    if (width <= 0 || height == 0 || height == INT32_MIN)
        return std::nullopt;
    return Positive(static_cast<uint32_t>(width),
                    static_cast<uint32_t>(height < 0 ? -height : height));
}

std::optional<PixelSize> GifSize(const Bytes& b) {
    // The logical screen, which every frame lies within.
    return b.has(6, 4) ? Positive(b.le(6, 2), b.le(8, 2)) : std::nullopt;
}

std::optional<PixelSize> PngSize(const Bytes& b) {
    // The signature, then the IHDR chunk: length, type, width, height.
    if (!b.has(12, 16) || b.be(12, 4) != 0x49484452) // "IHDR"
        return std::nullopt;
    return Positive(b.be(16, 4), b.be(20, 4));
}

std::optional<PixelSize> JpegSize(const Bytes& b) {
    size_t at = 2; // after the start of the image
    while (b.has(at, 2)) {
        if (b.at(at) != 0xFF)
            return std::nullopt;
        const uint8_t marker = b.at(at + 1);
        if (marker == 0xFF) { // fill
            ++at;
            continue;
        }
        at += 2;
        // Markers without a segment: restarts, the start and end of the image.
        if ((marker >= 0xD0 && marker <= 0xD9) || marker == 0x01)
            continue;
        if (!b.has(at, 2))
            return std::nullopt;
        const uint32_t length = b.be(at, 2);
        // Start of frame 0 to 15, but for the tables DHT, JPG and DAC.
        const bool frame =
            marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
        if (frame)
            return b.has(at + 3, 4) ? Positive(b.be(at + 5, 2), b.be(at + 3, 2)) : std::nullopt;
        if (length < 2)
            return std::nullopt;
        at += length;
    }
    return std::nullopt;
}

std::optional<PixelSize> TiffSize(const Bytes& b, bool little) {
    auto number = [&](size_t offset, size_t count) {
        return little ? b.le(offset, count) : b.be(offset, count);
    };
    constexpr uint16_t kWidthTag = 256, kHeightTag = 257;
    constexpr uint16_t kShort = 3, kLong = 4;
    if (!b.has(4, 4))
        return std::nullopt;
    const size_t directory = number(4, 4);
    if (!b.has(directory, 2))
        return std::nullopt;
    const uint32_t entries = number(directory, 2);
    uint32_t width = 0, height = 0;
    for (uint32_t i = 0; i < entries; ++i) {
        const size_t entry = directory + 2 + size_t{12} * i;
        if (!b.has(entry, 12))
            return std::nullopt;
        const uint32_t tag = number(entry, 2), type = number(entry + 2, 2);
        if ((tag != kWidthTag && tag != kHeightTag) || (type != kShort && type != kLong))
            continue;
        const uint32_t value = number(entry + 8, type == kShort ? 2 : 4);
        (tag == kWidthTag ? width : height) = value;
    }
    return Positive(width, height);
}

bool IsTiff(const Bytes& b) {
    return b.startsWith({'I', 'I', 42, 0}) || b.startsWith({'M', 'M', 0, 42});
}

std::optional<PixelSize> ReadSize(const std::filesystem::path& path, size_t bytes) {
    const std::string start = ReadFileStart(path, bytes);
    return PixelSizeOf({reinterpret_cast<const uint8_t*>(start.data()), start.size()});
}

} // namespace

std::optional<PixelSize> PixelSizeOf(std::span<const uint8_t> bytes) {
    const Bytes b(bytes);
    if (b.startsWith({'B', 'M'}))
        return BitmapSize(b);
    if (b.startsWith({'G', 'I', 'F', '8'}))
        return GifSize(b);
    if (b.startsWith({0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A}))
        return PngSize(b);
    if (b.startsWith({0xFF, 0xD8, 0xFF}))
        return JpegSize(b);
    if (b.startsWith({'I', 'I', 42, 0}))
        return TiffSize(b, true);
    if (b.startsWith({'M', 'M', 0, 42}))
        return TiffSize(b, false);
    return std::nullopt;
}

std::optional<PixelSize> PixelSizeOfFile(const std::filesystem::path& path) {
    const std::string start = ReadFileStart(path, kHeaderBytes);
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(start.data()),
                                         start.size());
    if (std::optional<PixelSize> size = PixelSizeOf(bytes))
        return size;
    if (start.size() == kHeaderBytes && IsTiff(Bytes(bytes)))
        return ReadSize(path, kLargestPicture);
    return std::nullopt;
}

} // namespace torvane
