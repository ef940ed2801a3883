// SPDX-License-Identifier: MIT
#include "images/WindowsBitmap.h"

#include <algorithm>
#include <array>

namespace torvane {
namespace {

// The file header is 14 bytes, the info header 40, and each colour-table entry 4 (blue, green,
// red, 0). These sum to the pixel-data offset: 54 bytes for 24 bits, and 54 + 256 * 4 = 1078 for 8
// bits.
constexpr uint32_t kFileHeaderBytes = 14;
constexpr uint32_t kInfoHeaderBytes = 40;
constexpr uint32_t kColorEntryBytes = 4;
constexpr uint32_t kPixelsPerMetre = 2835; // 72 dots per inch
// Input rows are always 4 bytes per pixel. Only the first three (red, green, blue) are read, and
// alpha is never used.
constexpr size_t kRgbaBytes = 4;

// Writes the low `bytes` bytes of value, least significant first, which is the byte order of every
// multi-byte header field. For example, 1078 with 4 bytes gives 36 04 00 00.
void PutLe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// Callers pass a 3-byte subspan, so alpha never reaches here. For example, (0x12, 0x34, 0x56)
// gives 0x123456, the form the palette stores and sorts.
uint32_t RgbOf(std::span<const uint8_t> pixel) {
    return uint32_t{pixel[0]} << 16 | uint32_t{pixel[1]} << 8 | pixel[2];
}

// Perceived brightness, for ordering the colour table.
uint32_t Luma(uint32_t rgb) {
    // The weights sum to 1000, so the result is at most 255 * 1000 = 255000 and fits easily. Pure
    // red gives 76245 and pure green 149685, so red sorts before green.
    return 299 * ((rgb >> 16) & 0xFF) + 587 * ((rgb >> 8) & 0xFF) + 114 * (rgb & 0xFF);
}

// Gives 2, 16 or 256 table entries for 1, 4 or 8 bits. It gives 0 for 16, 24 and 32 bits, which
// have no colour table at all.
uint32_t PaletteEntries(int bitsPerPixel) {
    return bitsPerPixel <= 8 ? uint32_t{1} << bitsPerPixel : 0;
}

// 8 bits to 5, rounded, so that a value v * 255 / 31 comes back as v.
uint16_t FiveBits(uint8_t value) {
    // Rounds by adding 127 before dividing by 255. For example, v = 16 is stored as 16 * 255 / 31
    // = 131, and (131 * 31 + 127) / 255 = 4188 / 255 = 16. The value 255 gives 31 and 0 gives 0.
    return static_cast<uint16_t>((value * 31u + 127u) / 255u);
}

// Packs perByte indexes into each byte: 8 for 1 bit, 2 for 4 bits, 1 for 8 bits. Each new index is
// shifted in at the low end, so the first pixel of a byte ends in its highest bits. Indexes fit in
// bitsPerPixel bits because Create rejects a palette larger than 2^bits.
void AppendIndexedRow(std::span<const uint8_t> rgba, int bitsPerPixel, const BitmapPalette& palette,
                      std::vector<uint8_t>& out) {
    const int perByte = 8 / bitsPerPixel;
    uint8_t byte = 0;
    int filled = 0;
    // The condition i + 4 <= size stops before a trailing partial pixel, so a row length that is
    // not a multiple of 4 drops its last few bytes.
    for (size_t i = 0; i + kRgbaBytes <= rgba.size(); i += kRgbaBytes) {
        uint8_t index = palette.indexOf(RgbOf(rgba.subspan(i, 3)));
        byte = static_cast<uint8_t>(byte << bitsPerPixel | index);
        if (++filled == perByte) {
            out.push_back(byte);
            byte = 0;
            filled = 0;
        }
    }
    // A short last byte is shifted left over the unfilled slots. For example, 3 one-bit pixels 1,
    // 0, 1 leave byte = 0b101 with filled = 3; a shift of 1 * (8 - 3) = 5 gives 0b10100000.
    if (filled > 0) // the leftmost pixel sits in the highest bits
        out.push_back(static_cast<uint8_t>(byte << (bitsPerPixel * (perByte - filled))));
}

// At 16 bits, red goes in bits 10 to 14, green in bits 5 to 9 and blue in bits 0 to 4, written
// little-endian; white gives 0x7FFF, stored as FF 7F. At 24 and 32 bits the bytes go blue, green,
// red.
void AppendDirectRow(std::span<const uint8_t> rgba, int bitsPerPixel, std::vector<uint8_t>& out) {
    for (size_t i = 0; i + kRgbaBytes <= rgba.size(); i += kRgbaBytes) {
        const uint8_t r = rgba[i], g = rgba[i + 1], b = rgba[i + 2];
        if (bitsPerPixel == 16) {
            PutLe(out, static_cast<uint32_t>(FiveBits(r) << 10 | FiveBits(g) << 5 | FiveBits(b)),
                  2);
        } else {
            out.insert(out.end(), {b, g, r});
            if (bitsPerPixel == 32)
                out.push_back(0); // reserved in BI_RGB
        }
    }
}

} // namespace

bool IsBitmapDepth(int bitsPerPixel) {
    constexpr std::array kDepths = {1, 4, 8, 16, 24, 32};
    return std::find(kDepths.begin(), kDepths.end(), bitsPerPixel) != kDepths.end();
}

// Keeps sorted_ ascending and free of duplicates by binary search and insertion, so a repeated
// colour uses no capacity. At the first new colour beyond the capacity it returns false. Colours
// added before that point stay, and the rest of the span is not examined.
bool BitmapPalette::add(std::span<const uint8_t> rgba) {
    for (size_t i = 0; i + kRgbaBytes <= rgba.size(); i += kRgbaBytes) {
        uint32_t rgb = RgbOf(rgba.subspan(i, 3));
        auto at = std::lower_bound(sorted_.begin(), sorted_.end(), rgb);
        if (at != sorted_.end() && *at == rgb)
            continue;
        // The limit is checked only for colours not yet present, so an image with exactly
        // `capacity` colours still succeeds.
        if (sorted_.size() == capacity_)
            return false;
        sorted_.insert(at, rgb);
    }
    return true;
}

// Copies sorted_ and orders the copy by luma. stable_sort keeps ascending RGB order among equal
// lumas, so the table does not depend on pixel order. indexOfSorted_ then maps each sorted_
// position to its table position. For example, green and red give sorted_ = [0x00FF00, 0xFF0000],
// colors_ = [0xFF0000, 0x00FF00] and indexOfSorted_ = [1, 0].
void BitmapPalette::finish() {
    colors_ = sorted_;
    std::stable_sort(colors_.begin(), colors_.end(),
                     [](uint32_t a, uint32_t b) { return Luma(a) < Luma(b); });
    indexOfSorted_.assign(sorted_.size(), 0);
    for (size_t i = 0; i < colors_.size(); ++i) {
        auto at = std::lower_bound(sorted_.begin(), sorted_.end(), colors_[i]);
        // The table index fits in uint8_t because Create allows at most 256 colours, the largest
        // index being 255.
        indexOfSorted_[static_cast<size_t>(at - sorted_.begin())] = static_cast<uint8_t>(i);
    }
}

// Finds the colour by binary search in sorted_, then reads its table index. Index 0, the darkest
// entry, is returned for a colour never added. It is also returned when the sizes disagree, that
// is before finish() or after an add that followed it.
uint8_t BitmapPalette::indexOf(uint32_t rgb) const {
    auto at = std::lower_bound(sorted_.begin(), sorted_.end(), rgb);
    if (at == sorted_.end() || *at != rgb || indexOfSorted_.size() != sorted_.size())
        return 0;
    return indexOfSorted_[static_cast<size_t>(at - sorted_.begin())];
}

// Checks the depth and sizes, then finishes the palette for indexed depths. It computes the padded
// row length and checks the whole file size in 64 bits. A palette given with a direct depth (16,
// 24, 32) is dropped.
std::optional<WindowsBitmapEncoder>
WindowsBitmapEncoder::Create(uint32_t width, uint32_t height, int bitsPerPixel,
                             std::optional<BitmapPalette> palette) {
    if (!IsBitmapDepth(bitsPerPixel) || width == 0 || height == 0)
        return std::nullopt;
    const bool indexed = bitsPerPixel <= 8;
    if (indexed) {
        // An indexed depth without a palette fails, as does a palette with more than 2^bits
        // colours. A palette with fewer colours is allowed, and the rest of the table is filled
        // with black by header().
        if (!palette || palette->size() > PaletteEntries(bitsPerPixel))
            return std::nullopt;
        palette->finish();
    }
    // Rounds each row's bits up to whole 32-bit words. For example, width 10 at 24 bits gives (240
    // + 31) / 32 * 4 = 32 bytes (30 of pixels and 2 of padding). At 1 bit it gives (10 + 31) / 32
    // * 4 = 4 bytes.
    const uint64_t rowBytes = (uint64_t{width} * static_cast<uint64_t>(bitsPerPixel) + 31) / 32 * 4;
    // Summed in 64 bits so that rowBytes * height cannot wrap. A 1x1 24-bit image gives 14 + 40 +
    // 0 + 4 = 58 bytes.
    const uint64_t fileBytes = kFileHeaderBytes + kInfoHeaderBytes +
                               uint64_t{PaletteEntries(bitsPerPixel)} * kColorEntryBytes +
                               rowBytes * height;
    // Rejecting anything above UINT32_MAX here is what lets header() compute bfSize and
    // biSizeImage in 32-bit arithmetic without overflow.
    if (fileBytes > UINT32_MAX)
        return std::nullopt;
    return WindowsBitmapEncoder(width, height, bitsPerPixel, static_cast<size_t>(rowBytes),
                                indexed ? std::move(palette) : std::nullopt);
}

WindowsBitmapEncoder::WindowsBitmapEncoder(uint32_t width, uint32_t height, int bitsPerPixel,
                                           size_t rowBytes, std::optional<BitmapPalette> palette)
    : width_(width), height_(height), bitsPerPixel_(bitsPerPixel), rowBytes_(rowBytes),
      palette_(std::move(palette)) {}

// The returned vector is exactly pixelOffset bytes long: 54 bytes of headers plus 4 per table
// entry. The rows that appendRow produces follow it directly.
std::vector<uint8_t> WindowsBitmapEncoder::header() const {
    const uint32_t entries = PaletteEntries(bitsPerPixel_);
    const uint32_t pixelOffset = kFileHeaderBytes + kInfoHeaderBytes + entries * kColorEntryBytes;
    const uint32_t pixelBytes = static_cast<uint32_t>(rowBytes_ * height_);
    std::vector<uint8_t> out = {'B', 'M'};
    PutLe(out, pixelOffset + pixelBytes, 4); // bfSize
    PutLe(out, 0, 4);                        // bfReserved1, bfReserved2
    PutLe(out, pixelOffset, 4);              // bfOffBits
    PutLe(out, kInfoHeaderBytes, 4);         // biSize
    PutLe(out, width_, 4);
    PutLe(out, height_, 4); // positive: bottom row first
    PutLe(out, 1, 2);       // biPlanes
    PutLe(out, static_cast<uint32_t>(bitsPerPixel_), 2);
    PutLe(out, 0, 4); // biCompression BI_RGB
    PutLe(out, pixelBytes, 4);
    PutLe(out, kPixelsPerMetre, 4);
    PutLe(out, kPixelsPerMetre, 4);
    PutLe(out, 0, 4); // biClrUsed: the full table follows
    PutLe(out, 0, 4); // biClrImportant
    // Table slots beyond the palette's colour count are written as black, so the table always has
    // the full 2^bits entries. Each 0xRRGGBB is written as blue, green, red, 0.
    for (uint32_t i = 0; i < entries; ++i) {
        uint32_t rgb = palette_ && i < palette_->colors().size() ? palette_->colors()[i] : 0;
        out.insert(out.end(), {static_cast<uint8_t>(rgb), static_cast<uint8_t>(rgb >> 8),
                               static_cast<uint8_t>(rgb >> 16), 0});
    }
    return out;
}

// Encodes one row and then makes it exactly rowBytes_ long. Rows must be appended bottom row
// first, because the header's height is positive.
void WindowsBitmapEncoder::appendRow(std::span<const uint8_t> rgba,
                                     std::vector<uint8_t>& out) const {
    const size_t start = out.size();
    // Extra input beyond width pixels is ignored, so a row can never spill past rowBytes_. For
    // example, width 3 with 20 bytes keeps only the first 12.
    rgba = rgba.first(std::min(rgba.size(), size_t{width_} * kRgbaBytes));
    if (palette_)
        AppendIndexedRow(rgba, bitsPerPixel_, *palette_, out);
    else
        AppendDirectRow(rgba, bitsPerPixel_, out);
    // Pixels the caller did not give become zero bytes: palette index 0 (the darkest colour) or
    // black.
    out.resize(start + rowBytes_, 0); // padding, and any pixels the caller did not give
}

} // namespace torvane
