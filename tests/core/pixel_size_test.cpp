// SPDX-License-Identifier: MIT
// The size in pixels of the picture files that a DXF's IMAGEs name, from
// their headers alone.
#include "images/PixelSize.h"

#include "ImageFixtures.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

namespace torvane::testing {
namespace {

// Writes the low `bytes` bytes of value, most significant first: 13 over four bytes gives 00 00 00
// 0D.
void PutBe(std::vector<uint8_t>& out, uint32_t value, int bytes) {
    for (int i = bytes - 1; i >= 0; --i)
        out.push_back(static_cast<uint8_t>(value >> (8 * i)));
}

// The eight-byte signature, then the IHDR chunk: its length 13, its type, then width and height
// big-endian.
std::vector<uint8_t> Png(uint32_t width, uint32_t height) {
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A};
    PutBe(out, 13, 4);
    out.insert(out.end(), {'I', 'H', 'D', 'R'});
    PutBe(out, width, 4);
    PutBe(out, height, 4);
    // Bit depth 8 and colour type 2, then compression, filter and interlace, then the four CRC
    // bytes left zero; 33 bytes in all, so a cut at 20 ends inside the width.
    out.insert(out.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0}); // depth, colour, ..., CRC
    return out;
}

std::vector<uint8_t> Gif(uint16_t width, uint16_t height) {
    // The six-byte signature, then the logical screen's width and height and its three remaining
    // descriptor bytes.
    std::vector<uint8_t> out = {'G', 'I', 'F', '8', '9', 'a'};
    PutLe(out, width, 2);
    PutLe(out, height, 2);
    out.insert(out.end(), {0, 0, 0});
    return out;
}

// A JPEG whose frame follows an application segment of `appBytes` bytes,
// fill bytes and the tables that come before frames.
std::vector<uint8_t> Jpeg(uint16_t width, uint16_t height, uint8_t frame = 0xC0,
                          size_t appBytes = 16) {
    // Start of image, then an APP1 segment whose length counts its own two bytes, hence appBytes +
    // 2; 60000 bytes still fit the two-byte field.
    std::vector<uint8_t> out = {0xFF, 0xD8, 0xFF, 0xE1};
    PutBe(out, static_cast<uint32_t>(appBytes + 2), 2);
    out.insert(out.end(), appBytes, 0xAB);
    out.insert(out.end(), {0xFF, 0xFF, 0xC4}); // a fill byte, then the Huffman tables
    // A DHT length of 4 covers the length field and two data bytes.
    PutBe(out, 4, 2);
    out.insert(out.end(), {0, 0});
    // With 16 application bytes the frame marker is bytes 29 and 30, the precision 33, the height
    // 34-35 and the width 36-37. A cut at 30 keeps only the marker's first byte; a cut at 36 keeps
    // the height but not the width.
    out.insert(out.end(), {0xFF, frame});
    // Frame length 11: the length itself, precision, height, width, component count and one
    // three-byte component; a JPEG frame gives height before width.
    PutBe(out, 11, 2);
    out.push_back(8);
    PutBe(out, height, 2);
    PutBe(out, width, 2);
    out.insert(out.end(), {1, 1, 0x11, 0});
    return out;
}

// A TIFF whose directory lies after `pixelBytes` bytes of pixels.
std::vector<uint8_t> Tiff(bool little, uint32_t width, uint32_t height, size_t pixelBytes = 0) {
    // Every multi-byte field follows the byte order the header names, II for little-endian or MM
    // for big-endian.
    auto put = [&](std::vector<uint8_t>& out, uint32_t value, int bytes) {
        little ? PutLe(out, value, bytes) : PutBe(out, value, bytes);
    };
    std::vector<uint8_t> out =
        little ? std::vector<uint8_t>{'I', 'I', 42, 0} : std::vector<uint8_t>{'M', 'M', 0, 42};
    // The first directory's offset: right after the 8-byte header and the pixel bytes.
    put(out, static_cast<uint32_t>(8 + pixelBytes), 4);
    out.insert(out.end(), pixelBytes, 0x55);
    put(out, 3, 2);
    // The width as a LONG, the height as a SHORT.
    const uint32_t entries[3][3] = {{254, 4, 0}, {256, 4, width}, {257, 3, height}};
    // Each 12-byte entry is tag, type, a count of 1 and a four-byte value field; 256 holds the
    // width, 257 the height, and 254 a subfile type of 0 comes first.
    for (const auto& [tag, type, value] : entries) {
        put(out, tag, 2);
        put(out, type, 2);
        put(out, 1, 4);
        // A SHORT sits in the first two bytes of its value field, followed by two zero bytes.
        if (type == 3) {
            put(out, value, 2);
            put(out, 0, 2);
        } else {
            put(out, value, 4);
        }
    }
    // A zero next-directory offset ends the chain. With no pixels the file is 50 bytes, so a cut
    // at 34 keeps the first two entries and drops the height; with 100 pixel bytes the directory
    // starts at 108, past a cut at 50.
    put(out, 0, 4);
    return out;
}

std::vector<uint8_t> OsTwoBitmap(uint16_t width, uint16_t height) {
    // A 14-byte file header with size and pixel offset 26, then a 12-byte core header whose width
    // and height are 16-bit, one plane and 24 bits a pixel.
    std::vector<uint8_t> out = {'B', 'M'};
    PutLe(out, 26, 4);
    PutLe(out, 0, 4);
    PutLe(out, 26, 4);
    PutLe(out, 12, 4);
    PutLe(out, width, 2);
    PutLe(out, height, 2);
    PutLe(out, 1, 2);
    PutLe(out, 24, 2);
    return out;
}

std::vector<uint8_t> TopDownBitmap(int32_t width, int32_t height) {
    // Bytes 22 to 25 hold a Windows bitmap's height; writing -height there little-endian,
    // 0xfffffff7 for 9, marks rows stored top to bottom, and the size must still come back
    // positive.
    std::vector<uint8_t> out = BmpHeader(width, 1);
    for (int i = 0; i < 4; ++i)
        out[22 + i] = static_cast<uint8_t>(static_cast<uint32_t>(-height) >> (8 * i));
    return out;
}

std::vector<uint8_t> Cut(std::vector<uint8_t> bytes, size_t length) {
    // Truncates to length bytes, making a file cut short.
    bytes.resize(length);
    return bytes;
}

TEST(PixelSize, ReadsTheSizeFromEachFormatsHeader) {
    struct Case {
        const char* what;
        std::vector<uint8_t> bytes;
        std::optional<PixelSize> size;
    };
    const Case cases[] = {
        {"Windows bitmap", MakeBmp(5, 3), PixelSize{5, 3}},
        {"bitmap stored from the top", TopDownBitmap(7, 9), PixelSize{7, 9}},
        {"OS/2 bitmap", OsTwoBitmap(640, 480), PixelSize{640, 480}},
        {"GIF", Gif(320, 200), PixelSize{320, 200}},
        {"PNG", Png(4000, 3000), PixelSize{4000, 3000}},
        {"baseline JPEG", Jpeg(1024, 768), PixelSize{1024, 768}},
        {"progressive JPEG", Jpeg(17, 23, 0xC2), PixelSize{17, 23}},
        {"JPEG after large Exif data", Jpeg(800, 600, 0xC0, 60000), PixelSize{800, 600}},
        {"little-endian TIFF", Tiff(true, 300, 200), PixelSize{300, 200}},
        {"big-endian TIFF", Tiff(false, 70000, 5), PixelSize{70000, 5}},
        {"bitmap of no width", BmpHeader(0, 4), std::nullopt},
        {"PNG cut in its header", Cut(Png(4, 4), 20), std::nullopt},
        {"JPEG without a frame", Cut(Jpeg(4, 4), 30), std::nullopt},
        {"JPEG cut in its frame", Cut(Jpeg(4, 4), 36), std::nullopt},
        {"TIFF whose directory is missing", Cut(Tiff(true, 4, 4, 100), 50), std::nullopt},
        {"TIFF without a height", Cut(Tiff(true, 4, 4), 34), std::nullopt},
        {"no picture", NoiseBytes(64), std::nullopt},
        {"nothing", {}, std::nullopt},
    };
    // Every header that is short, zero-sized or unrecognised must give nullopt rather than a
    // guessed size.
    for (const Case& c : cases)
        EXPECT_EQ(PixelSizeOf(c.bytes), c.size) << c.what;
}

TEST(PixelSize, ReadsFilesAndFindsATiffsDirectoryAfterItsPixels) {
    // Each case is written to a real file; 3 << 20 puts three mebibytes of pixels ahead of the
    // TIFF directory.
    TempDir dir;
    EXPECT_EQ(PixelSizeOfFile(dir.write("a.png", Png(12, 34))), (PixelSize{12, 34}));
    // The directory beyond the first megabyte is read all the same.
    EXPECT_EQ(PixelSizeOfFile(dir.write("big.tif", Tiff(true, 21, 43, 3 << 20))),
              (PixelSize{21, 43}));
    // A missing path and a folder both give nullopt rather than failing.
    EXPECT_EQ(PixelSizeOfFile(dir.path() / "missing.png"), std::nullopt);
    EXPECT_EQ(PixelSizeOfFile(dir.path()), std::nullopt); // a folder
}

} // namespace
} // namespace torvane::testing
