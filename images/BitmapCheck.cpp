// SPDX-License-Identifier: MIT
#include "images/BitmapCheck.h"

#include "files/FileDescriptor.h"

#include <algorithm>
#include <array>
#include <fcntl.h>
#include <new>
#include <optional>
#include <sys/stat.h>
#include <vector>

namespace torvane {
namespace {

// The file header is 14 bytes: "BM", the file size, reserved bytes, and the pixel offset at byte
// 10.
constexpr size_t kFileHeaderBytes = 14;
constexpr uint32_t kCoreHeaderBytes = 12; // OS/2 1.x
// Any of these sizes is accepted, but only the fields within the first 40 bytes are read.
constexpr std::array<uint32_t, 6> kInfoHeaderBytes = {40, 52, 56, 64, 108, 124};
constexpr uint32_t kBiRgb = 0, kBiRle8 = 1, kBiRle4 = 2, kBiBitFields = 3;
constexpr uint32_t kBitFieldMaskBytes = 12;
// The limits the image library is given (ImageLibrary.cpp).
constexpr uint64_t kMaxSide = 16384;
constexpr uint64_t kMaxArea = uint64_t{128} << 20;
constexpr uint64_t kMaxFileBytes = uint64_t{512} << 20;

// Reads `count` bytes (at most 4) little-endian. The caller must ensure that offset + count lies
// within `bytes`.
uint32_t Le(std::span<const uint8_t> bytes, size_t offset, size_t count) {
    uint32_t value = 0;
    for (size_t i = 0; i < count; ++i)
        value |= uint32_t{bytes[offset + i]} << (8 * i);
    return value;
}

struct BitmapLayout {
    uint32_t headerBytes;
    uint64_t width, height;
    uint32_t bitsPerPixel;
    uint32_t compression;
    uint32_t colorsUsed;
    uint32_t pixelOffset;
};

// The first test guarantees the header-size field at byte 14 is present. The second guarantees the
// whole declared header is present, so every field read below lies in the file.
std::optional<BitmapLayout> ReadLayout(std::span<const uint8_t> bytes) {
    if (bytes.size() < kFileHeaderBytes + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        return std::nullopt;
    BitmapLayout layout{};
    layout.pixelOffset = Le(bytes, 10, 4);
    layout.headerBytes = Le(bytes, kFileHeaderBytes, 4);
    if (bytes.size() < kFileHeaderBytes + layout.headerBytes)
        return std::nullopt;
    const size_t h = kFileHeaderBytes;
    uint32_t planes;
    if (layout.headerBytes == kCoreHeaderBytes) {
        layout.width = Le(bytes, h + 4, 2);
        layout.height = Le(bytes, h + 6, 2);
        planes = Le(bytes, h + 8, 2);
        layout.bitsPerPixel = Le(bytes, h + 10, 2);
        layout.compression = kBiRgb;
    } else if (std::find(kInfoHeaderBytes.begin(), kInfoHeaderBytes.end(), layout.headerBytes) !=
               kInfoHeaderBytes.end()) {
        auto width = static_cast<int32_t>(Le(bytes, h + 4, 4));
        auto height = static_cast<int32_t>(Le(bytes, h + 8, 4));
        // A negative height marks rows stored top-down, and its magnitude is used, so -2 gives 2.
        // A zero height is rejected, as is INT32_MIN.
        if (width <= 0 || height == 0 || height == INT32_MIN)
            return std::nullopt;
        layout.width = static_cast<uint64_t>(width);
        layout.height = static_cast<uint64_t>(height < 0 ? -int64_t{height} : height);
        planes = Le(bytes, h + 12, 2);
        layout.bitsPerPixel = Le(bytes, h + 14, 2);
        layout.compression = Le(bytes, h + 16, 4);
        // For a core header, colorsUsed stays 0 from the value-initialised layout, so TableBytes
        // assumes a full table.
        layout.colorsUsed = Le(bytes, h + 32, 4);
        // Run-length rows cannot be stored top-down.
        if (height < 0 && layout.compression != kBiRgb && layout.compression != kBiBitFields)
            return std::nullopt;
    } else {
        return std::nullopt;
    }
    if (planes != 1)
        return std::nullopt;
    return layout;
}

bool CompressionFitsDepth(const BitmapLayout& layout) {
    switch (layout.compression) {
    case kBiRgb:
        return layout.bitsPerPixel == 1 || layout.bitsPerPixel == 4 || layout.bitsPerPixel == 8 ||
               layout.bitsPerPixel == 16 || layout.bitsPerPixel == 24 || layout.bitsPerPixel == 32;
    case kBiRle8:
        return layout.bitsPerPixel == 8;
    case kBiRle4:
        return layout.bitsPerPixel == 4;
    case kBiBitFields:
        return layout.bitsPerPixel == 16 || layout.bitsPerPixel == 32;
    default:
        return false;
    }
}

// Bytes between the headers and the pixels that the layout needs: bit-field
// masks after a 40-byte header, the colour table of an indexed image.
// Nothing when the header names more colours than the depth holds.
std::optional<uint64_t> TableBytes(const BitmapLayout& layout) {
    uint64_t bytes = 0;
    // Only a 40-byte header is followed by separate masks; the larger header sizes hold them
    // inside the header.
    if (layout.compression == kBiBitFields && layout.headerBytes == kInfoHeaderBytes[0])
        bytes += kBitFieldMaskBytes;
    if (layout.bitsPerPixel <= 8) {
        // At 8 bits with colorsUsed 0, the table has 256 entries: 1024 bytes, or 768 after a core
        // header with 3-byte entries. A colorsUsed of 300 at 8 bits gives nothing.
        const uint64_t capacity = uint64_t{1} << layout.bitsPerPixel;
        const uint64_t entries = layout.colorsUsed == 0 ? capacity : layout.colorsUsed;
        if (entries > capacity)
            return std::nullopt;
        bytes += entries * (layout.headerBytes == kCoreHeaderBytes ? 3 : 4);
    }
    return bytes;
}

// Walks run-length codes: every run and every absolute block stays within
// its row and the file, and the codes end the image before the file ends.
bool RunLengthCodesFit(std::span<const uint8_t> data, const BitmapLayout& layout) {
    // In RLE4 each stored byte holds two pixels.
    const uint64_t pixelsPerByte = layout.bitsPerPixel == 4 ? 2 : 1;
    uint64_t x = 0, y = 0;
    size_t i = 0;
    // Codes are byte pairs. Running out before an end-of-bitmap code falls through to false.
    while (i + 2 <= data.size()) {
        const uint8_t count = data[i], code = data[i + 1];
        i += 2;
        if (count > 0) { // a run of `count` pixels
            x += count;
            // A run may end exactly at the row's end (x == width).
            if (x > layout.width)
                return false;
            continue;
        }
        switch (code) {
        case 0: // end of row
            x = 0;
            // An end-of-row after the last row leaves y equal to the height, which is allowed; a
            // further one fails.
            if (++y > layout.height)
                return false;
            break;
        case 1: // end of bitmap
            return true;
        case 2: // move right and up
            if (i + 2 > data.size())
                return false;
            x += data[i];
            y += data[i + 1];
            i += 2;
            // A move must land on an existing row, so y must stay below the height.
            if (x > layout.width || y >= layout.height)
                return false;
            break;
        default: { // `code` pixels stored as they are, padded to two bytes
            x += code;
            // With RLE4, code 5 stores 3 bytes, padded to 4. With RLE8, code 3 stores 3 bytes,
            // also padded to 4.
            const uint64_t stored = (code + pixelsPerByte - 1) / pixelsPerByte;
            i += static_cast<size_t>((stored + 1) / 2 * 2);
            // This is tested after advancing, so a block that runs past the end of the data fails.
            if (x > layout.width || i > data.size())
                return false;
        }
        }
    }
    return false; // no end-of-bitmap code before the end of the file
}

std::optional<std::vector<uint8_t>> ReadRegularFile(const std::filesystem::path& path) {
    // With O_NOFOLLOW, the open fails when the path's last component is a symbolic link.
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW));
    struct stat info {};
    // Directories, devices and FIFOs are refused. The size cap is applied before the buffer is
    // allocated.
    if (!file.valid() || ::fstat(file.get(), &info) != 0 || !S_ISREG(info.st_mode) ||
        static_cast<uint64_t>(info.st_size) > kMaxFileBytes)
        return std::nullopt;
    std::vector<uint8_t> bytes(static_cast<size_t>(info.st_size));
    size_t filled = 0;
    while (filled < bytes.size()) {
        ssize_t n = ReadSome(file.get(), std::span(bytes).subspan(filled));
        if (n <= 0)
            return std::nullopt; // a read error, or the file shrank while being read
        filled += static_cast<size_t>(n);
    }
    return bytes;
}

} // namespace

bool IsCompleteBitmap(std::span<const uint8_t> bytes) {
    std::optional<BitmapLayout> layout = ReadLayout(bytes);
    if (!layout || !CompressionFitsDepth(*layout))
        return false;
    // Each side is bounded before the product is taken, so the product cannot overflow. 16384×8192
    // = 2^27 passes; 16384×16384 fails.
    if (layout->width == 0 || layout->height == 0 || layout->width > kMaxSide ||
        layout->height > kMaxSide || layout->width * layout->height > kMaxArea)
        return false;
    const std::optional<uint64_t> tableBytes = TableBytes(*layout);
    if (!tableBytes)
        return false;
    const uint64_t tableEnd = kFileHeaderBytes + layout->headerBytes + *tableBytes;
    if (tableEnd > bytes.size())
        return false;
    // A pixel offset of 0 is taken to mean the pixels start right after the colour table.
    const uint64_t pixelOffset = layout->pixelOffset != 0 ? layout->pixelOffset : tableEnd;
    // An offset equal to the file size leaves no pixels, which then fails both the row check and
    // the run-length walk.
    if (pixelOffset < kFileHeaderBytes + layout->headerBytes || pixelOffset > bytes.size())
        return false;
    std::span<const uint8_t> pixels = bytes.subspan(static_cast<size_t>(pixelOffset));
    if (layout->compression == kBiRle8 || layout->compression == kBiRle4)
        return RunLengthCodesFit(pixels, *layout);
    // Rows are padded to 4 bytes. For 2 pixels at 24 bits, (48 + 31) / 32 × 4 = 8 bytes, and 2
    // rows need 16. Bytes after the pixels are allowed.
    const uint64_t rowBytes = (layout->width * layout->bitsPerPixel + 31) / 32 * 4;
    return rowBytes * layout->height <= pixels.size();
}

bool IsCompleteBitmapFile(const std::filesystem::path& path) {
    // Allocating a buffer of up to 512 MiB can throw bad_alloc, which becomes false here.
    try {
        std::optional<std::vector<uint8_t>> bytes = ReadRegularFile(path);
        return bytes && IsCompleteBitmap(*bytes);
    } catch (const std::bad_alloc&) {
        return false;
    }
}

} // namespace torvane
