// SPDX-License-Identifier: MIT
// Encoding of pixels as a Windows 3.x bitmap file, the layout that every
// Jw_cad release reads: BITMAPFILEHEADER, BITMAPINFOHEADER, a full colour
// table for 1, 4 and 8 bits, and uncompressed (BI_RGB) rows from the bottom
// row up, each padded to 4 bytes. 16-bit pixels are 5-5-5 (the top bit 0),
// 32-bit pixels are blue, green, red and a reserved 0 byte.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace torvane {

// True for the depths a bitmap can have: 1, 4, 8, 16, 24 and 32.
bool IsBitmapDepth(int bitsPerPixel);

// The distinct colours of an image of at most `capacity` colours, for the
// colour table of a 1-, 4- or 8-bit bitmap.
class BitmapPalette {
public:
    explicit BitmapPalette(size_t capacity) : capacity_(capacity) {}

    // Adds the colours of RGBA pixels (alpha ignored); false once the image
    // has more colours than the capacity.
    bool add(std::span<const uint8_t> rgba);
    // Orders the colours darkest first (a two-colour image gets black as 0),
    // so that the same image always gives the same table. The encoder calls
    // it; adding after it is not allowed.
    void finish();

    size_t size() const { return sorted_.size(); }
    // Colours as 0xRRGGBB, in table order once finished.
    std::span<const uint32_t> colors() const { return colors_; }
    // The table index of a colour that was added, once finished.
    uint8_t indexOf(uint32_t rgb) const;

private:
    size_t capacity_;
    std::vector<uint32_t> colors_; // table order
    std::vector<uint32_t> sorted_; // the same colours, ascending, for look-up
    std::vector<uint8_t> indexOfSorted_;
};

class WindowsBitmapEncoder {
public:
    // Nothing when the depth is not a bitmap depth, a size is 0 or the
    // pixels would not fit the 32-bit sizes of the header. 1, 4 and 8 bits
    // need the palette of every pixel of the image, at most 2^bits colours.
    static std::optional<WindowsBitmapEncoder> Create(uint32_t width, uint32_t height,
                                                      int bitsPerPixel,
                                                      std::optional<BitmapPalette> palette = {});

    // The bytes before the first row: the two headers and the colour table.
    std::vector<uint8_t> header() const;
    size_t rowBytes() const { return rowBytes_; }
    // Appends one row given as `width` RGBA pixels. The file holds the
    // bottom row first.
    void appendRow(std::span<const uint8_t> rgba, std::vector<uint8_t>& out) const;

private:
    WindowsBitmapEncoder(uint32_t width, uint32_t height, int bitsPerPixel, size_t rowBytes,
                         std::optional<BitmapPalette> palette);

    uint32_t width_;
    uint32_t height_;
    int bitsPerPixel_;
    size_t rowBytes_;
    std::optional<BitmapPalette> palette_;
};

} // namespace torvane
