// SPDX-License-Identifier: MIT
#include "images/BitmapCheck.h"
#include "images/WindowsBitmap.h"

#include "ImageFixtures.h"

#include <gtest/gtest.h>

#include <vector>

namespace torvane {
namespace {

using testing::MakeBmp;
using testing::PutLe;

// A bitmap of our own writer at `bits` per pixel, two colours of 5 x 3 pixels.
std::vector<uint8_t> WrittenBitmap(int bits) {
    // Fifteen RGBA pixels whose red channel alternates 0 and 255, five per row, 20 bytes per row.
    std::vector<uint8_t> rgba;
    for (int i = 0; i < 15; ++i)
        rgba.insert(rgba.end(), {static_cast<uint8_t>(i % 2 * 255), 0, 0, 255});
    std::optional<BitmapPalette> palette;
    // Depths up to 8 bits get a palette of 2^bits entries built from the pixels; deeper bitmaps
    // store colours directly.
    if (bits <= 8) {
        palette.emplace(size_t{1} << bits);
        palette->add(rgba);
    }
    auto encoder = WindowsBitmapEncoder::Create(5, 3, bits, palette);
    std::vector<uint8_t> out = encoder->header();
    // Rows go in bottom-up, row 2 first, each a 20-byte slice of the RGBA data.
    for (int row = 2; row >= 0; --row)
        encoder->appendRow(std::span(rgba).subspan(static_cast<size_t>(row) * 20, 20), out);
    return out;
}

// An 8-bit (or 4-bit) run-length bitmap of the given size and codes.
std::vector<uint8_t> RunLengthBitmap(int32_t width, int32_t height, int bits,
                                     const std::vector<uint8_t>& codes) {
    // The colour table holds 2^bits four-byte entries: 1024 bytes at 8 bits, 64 at 4. The pixels
    // start right after it, the file size and reserved fields stay 0, and the image-size field is
    // the length of the codes.
    const uint32_t table = (1u << bits) * 4;
    std::vector<uint8_t> out = {'B', 'M'};
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    PutLe(out, 54 + table, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(width), 4);
    PutLe(out, static_cast<uint32_t>(height), 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(bits), 2);
    PutLe(out, bits == 8 ? 1 : 2, 4); // BI_RLE8, BI_RLE4
    PutLe(out, static_cast<uint32_t>(codes.size()), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, 0, 4);
    PutLe(out, 0, 4);
    // Every colour table entry is 0x80.
    out.resize(out.size() + table, 0x80);
    out.insert(out.end(), codes.begin(), codes.end());
    return out;
}

// The bytes are overwritten in place, so offset + count must already lie inside the vector.
void SetLe(std::vector<uint8_t>& bytes, size_t offset, uint32_t value, int count) {
    for (int i = 0; i < count; ++i)
        bytes[offset + static_cast<size_t>(i)] = static_cast<uint8_t>(value >> (8 * i));
}

TEST(IsCompleteBitmap, AcceptsWhatOurWriterMakesAtEveryDepth) {
    for (int bits : {1, 4, 8, 16, 24, 32})
        EXPECT_TRUE(IsCompleteBitmap(WrittenBitmap(bits))) << bits;
}

TEST(IsCompleteBitmap, AcceptsOtherLayoutsThatReadersTake) {
    std::vector<uint8_t> topDown = MakeBmp(4, 4);
    // Offset 22 is the height; -4 marks a top-down bitmap.
    SetLe(topDown, 22, static_cast<uint32_t>(-4), 4);

    // OS/2 1.x: 12-byte header, 16-bit sizes, 3-byte colour entries.
    std::vector<uint8_t> core = {'B', 'M', 0, 0, 0, 0, 0, 0, 0, 0};
    // The pixels start at 14 + 12 + 6 = 32: the file header, the 12-byte header, then two 3-byte
    // colours. A 3-pixel 1-bit row pads to 4 bytes, so two rows need the 8 pixel bytes at the end.
    PutLe(core, 14 + 12 + 6, 4);
    PutLe(core, 12, 4);
    PutLe(core, 3, 2);
    PutLe(core, 2, 2);
    PutLe(core, 1, 2);
    PutLe(core, 1, 2);
    core.insert(core.end(), {0, 0, 0, 255, 255, 255, 0xA0, 0, 0, 0, 0x40, 0, 0, 0});

    std::vector<uint8_t> fewerColours = WrittenBitmap(8);
    // Offset 46 is the colours-used field.
    SetLe(fewerColours, 46, 2, 4); // two colours used; the table still holds 256

    // RLE8 codes: a run of 4 of colour 1, end of line, two runs of 2, end of bitmap. The 3-pixel
    // absolute block is padded to an even length before the end code, and the RLE4 run of 5
    // alternates colours 1 and 2.
    const std::vector<uint8_t> runLength8 =
        RunLengthBitmap(4, 2, 8, {4, 1, 0, 0, 2, 3, 2, 4, 0, 1});
    const std::vector<uint8_t> absolute8 = RunLengthBitmap(3, 1, 8, {0, 3, 7, 8, 9, 0, 0, 1});
    const std::vector<uint8_t> runLength4 = RunLengthBitmap(5, 1, 4, {5, 0x12, 0, 1});

    EXPECT_TRUE(IsCompleteBitmap(topDown));
    EXPECT_TRUE(IsCompleteBitmap(core));
    EXPECT_TRUE(IsCompleteBitmap(fewerColours));
    EXPECT_TRUE(IsCompleteBitmap(runLength8));
    EXPECT_TRUE(IsCompleteBitmap(absolute8));
    EXPECT_TRUE(IsCompleteBitmap(runLength4));
}

TEST(IsCompleteBitmap, RefusesPartsOutsideTheFileOrOutOfRange) {
    // The lambda takes its vector by value, so each case patches its own copy of the base bitmap.
    auto changed = [](std::vector<uint8_t> bytes, size_t offset, uint32_t value, int count) {
        SetLe(bytes, offset, value, count);
        return bytes;
    };
    const std::vector<uint8_t> bmp = MakeBmp(4, 4);
    const std::vector<uint8_t> indexed = WrittenBitmap(8);
    std::vector<uint8_t> tableCut = indexed;
    // 154 bytes end long before the 1024-byte table of an 8-bit bitmap does.
    tableCut.resize(54 + 100);

    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
    };
    // Offsets: 10 pixel offset, 14 header size, 18 width, 22 height, 26 planes, 28 bits, 30
    // compression, 46 colours used. The move case steps 1 right and 5 down in a 2-row image, and
    // the run-length cases each break one rule that the valid streams above keep.
    const std::vector<Case> cases = {
        {"unknown header size", changed(bmp, 14, 44, 4)},
        {"two planes", changed(bmp, 26, 2, 2)},
        {"7 bits per pixel", changed(bmp, 28, 7, 2)},
        {"unknown compression", changed(bmp, 30, 9, 4)},
        {"RLE8 at 24 bits", changed(bmp, 30, 1, 4)},
        {"pixels offset past the end", changed(bmp, 10, 100000, 4)},
        {"pixels offset inside the header", changed(bmp, 10, 20, 4)},
        {"wider than 16384", changed(bmp, 18, 16385, 4)},
        {"more colours than 8 bits hold", changed(indexed, 46, 257, 4)},
        {"colour table cut off", tableCut},
        {"height of -2^31", changed(bmp, 22, 0x80000000u, 4)},
        {"run past the row", RunLengthBitmap(4, 1, 8, {5, 1, 0, 1})},
        {"rows past the height", RunLengthBitmap(1, 1, 8, {1, 1, 0, 0, 1, 1, 0, 0, 0, 1})},
        {"absolute block past the file", RunLengthBitmap(8, 1, 8, {0, 8, 1, 2})},
        {"no end of bitmap", RunLengthBitmap(4, 1, 8, {4, 1, 0, 0})},
        {"move out of the image", RunLengthBitmap(4, 2, 8, {0, 2, 1, 5, 0, 1})},
        {"top-down run length",
         changed(RunLengthBitmap(4, 1, 8, {4, 1, 0, 1}), 22, static_cast<uint32_t>(-1), 4)},
    };
    // Each case is refused on its own, so the label names the broken rule.
    for (const Case& c : cases)
        EXPECT_FALSE(IsCompleteBitmap(c.bytes)) << c.label;
}

} // namespace
} // namespace torvane
