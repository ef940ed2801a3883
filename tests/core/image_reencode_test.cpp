// SPDX-License-Identifier: MIT
#include "images/ImageReencoding.h"

#include "ConversionFixture.h"
#include "ImageFixtures.h"
#include "conversion/Conversion.h"
#include "formats/jww/Jww.h"
#include "images/ColorDepth.h"
#include "images/ImageErrors.h"
#include "images/ImageLibrary.h"
#include "support/DrawingBuilder.h"
#include "support/GzipFixture.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// Colours are 0xRRGGBB, the same order the pixel callbacks return and BmpFile stores.
constexpr uint32_t kBlack = 0x000000, kWhite = 0xFFFFFF, kRed = 0xFF0000, kBlue = 0x0000FF,
                   kGreen = 0x00FF00, kGrey = 0x808080;

// Assembles count bytes little-endian starting at offset. at() throws out_of_range instead of
// reading past the end. For example, bytes 0x28 0x00 0x00 0x00 give 40.
uint32_t Le(const std::vector<uint8_t>& bytes, size_t offset, int count) {
    uint32_t value = 0;
    for (int i = 0; i < count; ++i)
        value |= uint32_t{bytes.at(offset + static_cast<size_t>(i))} << (8 * i);
    return value;
}

// ---- Image files written by hand or by the library, for the sources ----

using PixelAt = std::function<uint32_t(int x, int y)>; // 0xRRGGBB

// A Windows bitmap with BITMAPINFOHEADER, uncompressed, at 1, 4, 8 or 24
// bits; `palette` is the colour table of the indexed depths, and `pixel`
// gives a table index there and a colour at 24 bits.
std::vector<uint8_t> HandMadeBmp(int width, int height, int bits, std::vector<uint32_t> palette,
                                 const std::function<uint32_t(int, int)>& pixel) {
    // Each row is padded to a multiple of four bytes. For example, width 9 at 4 bits is 36 bits,
    // and (36 + 31) / 32 * 4 gives 8 bytes.
    const size_t rowBytes = (static_cast<size_t>(width) * static_cast<size_t>(bits) + 31) / 32 * 4;
    // The pixels start after the 14-byte file header, the 40-byte info header and four bytes per
    // palette entry.
    const uint32_t offset = 54 + static_cast<uint32_t>(palette.size()) * 4;
    std::vector<uint8_t> out = {'B', 'M'};
    // The fields follow in header order: file size, reserved, pixel offset, info header size,
    // width, positive height, planes, bits, no compression, image size, both resolutions, colours
    // used and colours important.
    PutLe(out, offset + static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(height), 4);
    PutLe(out, 0, 4);
    PutLe(out, offset, 4);
    PutLe(out, 40, 4);
    PutLe(out, static_cast<uint32_t>(width), 4);
    PutLe(out, static_cast<uint32_t>(height), 4);
    PutLe(out, 1, 2);
    PutLe(out, static_cast<uint32_t>(bits), 2);
    PutLe(out, 0, 4);
    PutLe(out, static_cast<uint32_t>(rowBytes) * static_cast<uint32_t>(height), 4);
    PutLe(out, 2835, 4);
    PutLe(out, 2835, 4);
    PutLe(out, static_cast<uint32_t>(palette.size()), 4);
    PutLe(out, 0, 4);
    for (uint32_t rgb : palette)
        PutLe(out, rgb, 4); // blue, green, red, 0
    // A positive height means the bottom row is stored first, so rows are emitted from y = height
    // - 1 down to 0.
    for (int y = height - 1; y >= 0; --y) {
        std::vector<uint8_t> row(rowBytes, 0);
        for (int x = 0; x < width; ++x) {
            uint32_t value = pixel(x, y);
            if (bits == 24) {
                // At 24 bits, each pixel is stored blue, green, red, lowest byte first.
                row[static_cast<size_t>(x) * 3] = static_cast<uint8_t>(value);
                row[static_cast<size_t>(x) * 3 + 1] = static_cast<uint8_t>(value >> 8);
                row[static_cast<size_t>(x) * 3 + 2] = static_cast<uint8_t>(value >> 16);
            } else {
                const size_t bit = static_cast<size_t>(x) * static_cast<size_t>(bits);
                // Indexed pixels pack from the most significant bit. At 4 bits, x = 0 shifts by 4
                // into the high nibble of byte 0, and x = 1 shifts by 0 into its low nibble.
                row[bit / 8] |= static_cast<uint8_t>(value << (8 - bits - bit % 8));
            }
        }
        out.insert(out.end(), row.begin(), row.end());
    }
    return out;
}

// Four quadrants of black, white, red and blue.
uint32_t Quadrants(int x, int y, int width, int height) {
    // The split is at width / 2 rounded down. With width 9, columns 4 to 8 count as right.
    const bool right = x >= width / 2, bottom = y >= height / 2;
    return bottom ? (right ? kBlue : kRed) : (right ? kWhite : kBlack);
}

std::vector<uint8_t> QuadrantBmp24(int width = 8, int height = 6) {
    return HandMadeBmp(width, height, 24, {},
                       [=](int x, int y) { return Quadrants(x, y, width, height); });
}

std::vector<uint8_t> QuadrantBmpIndexed(int bits, int width = 9, int height = 5) {
    std::vector<uint32_t> palette = {kBlack, kWhite, kRed, kBlue};
    // At 1 bit only black and white fit. At 4 and 8 bits the table is padded to 16 or 256 entries.
    if (bits == 1)
        palette.resize(2);
    else
        palette.resize(size_t{1} << bits, kGreen); // unused entries
    return HandMadeBmp(width, height, bits, palette, [=](int x, int y) {
        uint32_t colour = Quadrants(x, y, width, height);
        if (bits == 1)
            return uint32_t{colour == kWhite ? 1u : 0u};
        // The quadrant colour's position among the first four palette entries gives the index,
        // from 0 to 3.
        return static_cast<uint32_t>(std::find(palette.begin(), palette.end(), colour) -
                                     palette.begin());
    });
}

std::vector<uint8_t> UniformBmp24(uint32_t colour, int width = 16, int height = 16) {
    return HandMadeBmp(width, height, 24, {}, [=](int, int) { return colour; });
}

std::vector<uint8_t> BlobBytes(const Magick::Blob& blob) {
    const auto* data = static_cast<const uint8_t*>(blob.data());
    return {data, data + blob.length()};
}

Magick::Color ColorOf(uint32_t rgb) {
    char text[8];
    // Builds the #RRGGBB text that Magick::Color parses. Eight characters hold the hash, six
    // digits and the terminator.
    std::snprintf(text, sizeof text, "#%06X", rgb);
    return Magick::Color(text);
}

// An image of the library's format `format` ("PNG", "GIF", "JPEG").
std::vector<uint8_t> LibraryImage(const std::string& format, int width, int height,
                                  const PixelAt& pixel, bool transparentCorner = false) {
    InitializeImageLibrary();
    Magick::Image image(Magick::Geometry(static_cast<size_t>(width), static_cast<size_t>(height)),
                        Magick::Color("white"));
    // Each pixel is set from the callback over a white canvas.
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.pixelColor(static_cast<size_t>(x), static_cast<size_t>(y), ColorOf(pixel(x, y)));
    }
    if (transparentCorner) {
        // The alpha channel is enabled before the corner is cleared, so the written file keeps
        // transparency.
        image.matte(true);
        image.pixelColor(0, 0, Magick::Color("transparent"));
    }
    Magick::Blob blob;
    image.write(&blob, format);
    return BlobBytes(blob);
}

// 32 distinct colours: more than a 16-colour map holds.
uint32_t Ramp(int x, int y) {
    // Red is x * 8 and green is y * 8, with blue fixed at 0x40. An 8 x 4 image therefore has 32
    // different colours.
    return static_cast<uint32_t>((x * 8) << 16 | (y * 8) << 8 | 0x40);
}

// ---- Readers of what was written, from the bytes themselves ----

struct BmpFile {
    uint32_t infoHeaderBytes = 0;
    int bits = 0;
    uint32_t compression = 0;
    int width = 0, height = 0;
    std::vector<uint32_t> pixels; // 0xRRGGBB, top row first
    // Pixels are stored row by row. at() throws if the reader returned early with no pixels.
    uint32_t at(int x, int y) const {
        return pixels.at(static_cast<size_t>(y) * static_cast<size_t>(width) +
                         static_cast<size_t>(x));
    }
};

// Reads an uncompressed bottom-up bitmap with BITMAPINFOHEADER as the
// Windows 3.x reader would; 16 bits are 5-5-5 by definition there.
BmpFile ReadBmp(const fs::path& path) {
    std::vector<uint8_t> bytes = ReadFile(path);
    BmpFile bmp;
    EXPECT_EQ(bytes.at(0), 'B');
    EXPECT_EQ(bytes.at(1), 'M');
    // The size field must equal the real length of the written file.
    EXPECT_EQ(Le(bytes, 2, 4), bytes.size()) << "bfSize";
    bmp.infoHeaderBytes = Le(bytes, 14, 4);
    bmp.width = static_cast<int>(Le(bytes, 18, 4));
    bmp.height = static_cast<int>(Le(bytes, 22, 4));
    bmp.bits = static_cast<int>(Le(bytes, 28, 2));
    bmp.compression = Le(bytes, 30, 4);
    const uint32_t offset = Le(bytes, 10, 4);
    const size_t rowBytes =
        (static_cast<size_t>(bmp.width) * static_cast<size_t>(bmp.bits) + 31) / 32 * 4;
    // The file must hold exactly the pixel offset plus the padded rows, with nothing left over.
    EXPECT_EQ(bytes.size(), offset + rowBytes * static_cast<size_t>(bmp.height));
    // For a layout it cannot decode, the reader returns the header fields without pixels, so the
    // caller's bits and compression checks still report.
    if (bmp.infoHeaderBytes != 40 || bmp.compression != 0 || bmp.height <= 0 ||
        bytes.size() != offset + rowBytes * static_cast<size_t>(bmp.height))
        return bmp;
    // The colour table starts right after the 54 header bytes. Reading three of each entry's four
    // bytes gives 0xRRGGBB and drops the reserved byte.
    auto paletteEntry = [&](uint32_t index) { return Le(bytes, 54 + index * 4, 3); };
    for (int y = 0; y < bmp.height; ++y) {
        // Because the file is bottom-up, row y counted from the top lies height - 1 - y rows after
        // the pixel offset.
        const size_t row = offset + rowBytes * static_cast<size_t>(bmp.height - 1 - y);
        for (int x = 0; x < bmp.width; ++x) {
            const size_t ux = static_cast<size_t>(x);
            uint32_t rgb = 0;
            switch (bmp.bits) {
            case 1:
            case 4:
            case 8: {
                const size_t bit = ux * static_cast<size_t>(bmp.bits);
                uint32_t index =
                    (bytes.at(row + bit / 8) >> (8 - bmp.bits - bit % 8)) & ((1u << bmp.bits) - 1);
                rgb = paletteEntry(index);
                break;
            }
            case 16: {
                uint32_t v = Le(bytes, row + ux * 2, 2);
                // Five bits widen to eight by repeating the top bits. 31 becomes 255, 0 stays 0,
                // and 16 becomes 132.
                auto expand = [](uint32_t five) { return (five << 3) | (five >> 2); };
                rgb = expand((v >> 10) & 31) << 16 | expand((v >> 5) & 31) << 8 | expand(v & 31);
                // In an uncompressed 16-bit pixel the top bit is unused, so a written pixel must
                // leave it clear.
                EXPECT_EQ(v & 0x8000, 0u) << "top bit of a 5-5-5 pixel";
                break;
            }
            case 24:
            case 32:
                // Both depths start each pixel with blue, green and red. At 32 bits the fourth
                // byte is skipped.
                rgb = Le(bytes, row + ux * static_cast<size_t>(bmp.bits / 8), 3);
                break;
            }
            bmp.pixels.push_back(rgb);
        }
    }
    return bmp;
}

// Bits per pixel of a JPEG from its frame header: precision times components.
int JpegBitsPerPixel(const fs::path& path) {
    std::vector<uint8_t> bytes = ReadFile(path);
    if (bytes.size() < 4 || bytes[0] != 0xFF || bytes[1] != 0xD8)
        return 0;
    size_t at = 2;
    // Each segment is FF, a marker code and a big-endian length that counts itself but not the two
    // marker bytes, so the next one starts at at + 2 + length. The walk stops at any byte that is
    // not FF.
    while (at + 4 <= bytes.size() && bytes[at] == 0xFF) {
        const uint8_t marker = bytes[at + 1];
        const size_t length = size_t{bytes[at + 2]} << 8 | bytes[at + 3];
        // For the SOF0 to SOF2 frame headers, byte at + 4 is the sample precision and byte at + 9
        // the component count. For example, 8 * 3 gives 24 for colour and 8 * 1 gives 8 for grey.
        if (marker >= 0xC0 && marker <= 0xC2 && at + 10 <= bytes.size())
            return bytes[at + 4] * bytes[at + 9];
        at += 2 + length;
    }
    // Returns 0 when no frame header comes before the end or before a byte that is not a marker.
    return 0;
}

size_t JpegQualityReadBack(const fs::path& path) {
    Magick::Image image;
    // The quality returned is the one the library reports after reading the file back.
    image.read(path.string());
    return image.quality();
}

bool IsBlackOrWhite(uint32_t rgb) {
    return rgb == kBlack || rgb == kWhite;
}

// ---- The decision table, end to end on real files ----

enum class Written { Nothing, Bmp, Jpeg };

struct ReencodeCase {
    const char* label;
    std::string source; // file name in the destination folder
    // A callable rather than stored bytes, so each case builds its source only when it runs.
    std::function<std::vector<uint8_t>()> bytes;
    // Applied to default Settings before the call. none leaves every default in place.
    std::function<void(Settings&)> set;
    std::string output; // "" when nothing may be written
    Written format;
    // 0 when nothing is written.
    int bits;         // bits per pixel from the written header
    int itypeAfter;   // imageFormat in the record afterwards
    bool sourceStays; // the extracted file is still there
};

class ReencodeImageTest : public ::testing::Test {
protected:
    // Every test here needs the library, so a failed load stops the test at once.
    void SetUp() override { ASSERT_TRUE(LoadImageLibrary(current_)); }

    std::vector<std::string> names() const { return SortedFileNames(dir_.path()); }

    TempDir dir_;
    // Shared by all cases of a test and holds the image most recently loaded.
    CurrentImage current_;
    ImageReport report_;
};

TEST_F(ReencodeImageTest, FollowsTheDecisionTable) {
    auto none = [](Settings&) {};
    // Each case's source stem ends in _ plus a format suffix, matched without regard to case. The
    // output is the stem without that suffix. imageFormat 0, or an out-of-range 9, keeps the
    // earlier format. 1 writes BMP, and 2, 3 and 5 are rewritten to 4, which writes JPEG. A tiff
    // suffix also yields JPEG. bmpColorMode 0 or 7 keeps the source depth, 3 gives 8 bits and the
    // default gives 24.
    const std::vector<ReencodeCase> cases = {
        {"earlier JPEG, imageFormat 0", "plan_jpg.bmp", [] { return QuadrantBmp24(); }, none,
         "plan.jpg", Written::Jpeg, 24, 0, true},
        {"deleteExtracted 1 removes the extracted file", "plan_jpg.bmp",
         [] { return QuadrantBmp24(); }, [](Settings& s) { s.deleteExtracted = 1; }, "plan.jpg",
         Written::Jpeg, 24, 0, false},
        {"earlier BMP keeps 8 bits with bmpColorMode 0", "logo_bmp.bmp",
         [] { return QuadrantBmpIndexed(8); }, [](Settings& s) { s.bmpColorMode = 0; }, "logo.bmp",
         Written::Bmp, 8, 0, true},
        {"earlier BMP keeps 4 bits with bmpColorMode 0", "logo_BMP.bmp",
         [] { return QuadrantBmpIndexed(4); }, [](Settings& s) { s.bmpColorMode = 0; }, "logo.bmp",
         Written::Bmp, 4, 0, true},
        {"earlier BMP keeps 1 bit with bmpColorMode 0", "logo_bmp.bmp",
         [] { return QuadrantBmpIndexed(1); }, [](Settings& s) { s.bmpColorMode = 0; }, "logo.bmp",
         Written::Bmp, 1, 0, true},
        {"earlier BMP at the default bmpColorMode 5", "logo_bmp.bmp",
         [] { return QuadrantBmpIndexed(8); }, none, "logo.bmp", Written::Bmp, 24, 0, true},
        {"bmpColorMode 7 keeps the depth", "map_png.bmp", [] { return QuadrantBmpIndexed(4); },
         [](Settings& s) {
             s.imageFormat = 1;
             s.bmpColorMode = 7;
         },
         "map.bmp", Written::Bmp, 4, 1, true},
        {"imageFormat 1 writes BMP whatever the suffix", "map_png.bmp",
         [] { return QuadrantBmp24(); },
         [](Settings& s) {
             s.imageFormat = 1;
             s.bmpColorMode = 3;
         },
         "map.bmp", Written::Bmp, 8, 1, true},
        {"imageFormat 4 writes JPEG for an earlier BMP", "scan_bmp.bmp",
         [] { return QuadrantBmp24(); }, [](Settings& s) { s.imageFormat = 4; }, "scan.jpg",
         Written::Jpeg, 24, 4, true},
        {"imageFormat 2 becomes 4", "a_gif.bmp", [] { return QuadrantBmp24(); },
         [](Settings& s) { s.imageFormat = 2; }, "a.jpg", Written::Jpeg, 24, 4, true},
        {"imageFormat 3 becomes 4", "a_bmp.bmp", [] { return QuadrantBmp24(); },
         [](Settings& s) { s.imageFormat = 3; }, "a.jpg", Written::Jpeg, 24, 4, true},
        {"imageFormat 5 becomes 4", "a_tif.bmp", [] { return QuadrantBmp24(); },
         [](Settings& s) { s.imageFormat = 5; }, "a.jpg", Written::Jpeg, 24, 4, true},
        {"imageFormat out of range acts as 0", "a_bmp.bmp", [] { return QuadrantBmp24(); },
         [](Settings& s) { s.imageFormat = 9; }, "a.bmp", Written::Bmp, 24, 9, true},
        {"long suffix _tiff", "scan_tiff.bmp", [] { return QuadrantBmp24(); }, none, "scan.jpg",
         Written::Jpeg, 24, 0, true},
        {"long suffix _JPEG", "scan_JPEG.bmp", [] { return QuadrantBmp24(); }, none, "scan.jpg",
         Written::Jpeg, 24, 0, true},
        {"suffix _jpe", "scan_jpe.bmp", [] { return QuadrantBmp24(); }, none, "scan.jpg",
         Written::Jpeg, 24, 0, true},
        {"colorDepthChange 9 reduces to 16 bits", "x_bmp.bmp", [] { return QuadrantBmp24(); },
         [](Settings& s) {
             // 9 is outside the reduction table and reduces to 16 bits, as the table test below
             // also shows.
             s.colorDepthChange = 9;
             s.bmpColorMode = 0;
         },
         "x.bmp", Written::Bmp, 16, 0, true},
        {"colorDepthChange 2 reduces to 4 bits", "x_bmp.bmp",
         [] { return LibraryImage("PNG", 8, 4, Ramp); },
         [](Settings& s) {
             // Ramp's 32 colours exceed the 16 a 4-bit table holds, so the reduction must merge
             // colours.
             s.colorDepthChange = 2;
             s.bmpColorMode = 0;
         },
         "x.bmp", Written::Bmp, 4, 0, true},
        {"colorDepthChange 1 then JPEG goes back to 24 bits", "x_jpg.bmp",
         [] { return QuadrantBmp24(); },
         [](Settings& s) {
             // The image is reduced to one bit, yet the JPEG written afterwards still has 24 bits
             // per pixel.
             s.colorDepthChange = 1;
             s.dither = 1;
             s.monoThreshold = 300;
         },
         "x.jpg", Written::Jpeg, 24, 0, true},
        {"PNG source with transparency keeps 32 bits", "chart_bmp.png",
         [] { return LibraryImage("PNG", 8, 4, Ramp, true); },
         [](Settings& s) { s.bmpColorMode = 0; }, "chart.bmp", Written::Bmp, 32, 0, true},
        {"GIF source keeps its colour map", "anim_bmp.gif",
         [] { return LibraryImage("GIF", 8, 4, Ramp); }, [](Settings& s) { s.bmpColorMode = 0; },
         "anim.bmp", Written::Bmp, 8, 0, true},
        {"JPEG source to BMP", "photo_jpg.jpg", [] { return LibraryImage("JPEG", 8, 4, Ramp); },
         [](Settings& s) {
             s.imageFormat = 1;
             s.bmpColorMode = 0;
         },
         "photo.bmp", Written::Bmp, 24, 1, true},
        {"PNG source to JPEG", "chart_png.png", [] { return LibraryImage("PNG", 8, 4, Ramp); },
         none, "chart.jpg", Written::Jpeg, 24, 0, true},
        {"no suffix: nothing happens", "photo.bmp", [] { return QuadrantBmp24(); },
         [](Settings& s) {
             // With no underscore suffix nothing is written or deleted, despite these settings,
             // and imageFormat 3 is left unchanged rather than becoming 4.
             s.imageFormat = 3;
             s.deleteExtracted = 1;
         },
         "", Written::Nothing, 0, 3, true},
        {"suffix in the extension only", "plan.bmp_jpg", [] { return QuadrantBmp24(); }, none, "",
         Written::Nothing, 0, 0, true},
    };
    for (const ReencodeCase& c : cases) {
        SCOPED_TRACE(c.label);
        // Each case gets a fresh folder, so the file count covers only that case's source and
        // output.
        TempDir dir;
        const fs::path source = dir.write(c.source, c.bytes());
        Settings settings;
        c.set(settings);
        ImageReport report;
        // ReencodeImage also writes back to settings, which the next line checks.
        ReencodeImage(source, settings, current_, report);

        EXPECT_EQ(settings.imageFormat, c.itypeAfter);
        EXPECT_EQ(fs::exists(source), c.sourceStays);
        // The source, if it stays, plus the output, if any, is every file the folder may hold.
        size_t expectedFiles = (c.sourceStays ? 1u : 0u) + (c.output.empty() ? 0u : 1u);
        EXPECT_EQ(static_cast<size_t>(std::distance(fs::directory_iterator(dir.path()), {})),
                  expectedFiles);
        if (c.output.empty())
            continue;
        const fs::path output = dir.path() / c.output;
        ASSERT_TRUE(fs::exists(output));
        if (c.format == Written::Bmp) {
            BmpFile bmp = ReadBmp(output);
            EXPECT_EQ(bmp.infoHeaderBytes, 40u);
            EXPECT_EQ(bmp.compression, 0u);
            EXPECT_EQ(bmp.bits, c.bits);
            // The written bitmap must also pass the same load check the binding uses.
            EXPECT_TRUE(LoadsAsBitmap(output));
        } else {
            EXPECT_EQ(JpegBitsPerPixel(output), c.bits);
        }
        ASSERT_FALSE(report.empty());
        // The ReEncoded record names the output file, which may follow other records.
        auto reencoded = std::find_if(report.begin(), report.end(), [](const ImageRecord& r) {
            return r.action == ImageAction::ReEncoded;
        });
        ASSERT_NE(reencoded, report.end());
        EXPECT_EQ(reencoded->file, c.output);
    }
}

TEST_F(ReencodeImageTest, EveryBmpDepthKeepsTheColoursItCanHold) {
    // Black, white, red and blue survive every depth that has four colours;
    // 5-5-5 holds 255 and 0 exactly. Monochrome goes by brightness: red and
    // blue are darker than the middle.
    const std::map<int, std::vector<uint32_t>> expected = {
        {1, {kBlack, kWhite, kBlack, kBlack}}, {4, {kBlack, kWhite, kRed, kBlue}},
        {8, {kBlack, kWhite, kRed, kBlue}},    {16, {kBlack, kWhite, kRed, kBlue}},
        {24, {kBlack, kWhite, kRed, kBlue}},   {32, {kBlack, kWhite, kRed, kBlue}},
    };
    // Maps each depth to the bmpColorMode value that selects it, matching BmpBitsPerPixel in the
    // table test.
    const std::map<int, int32_t> iBmpOf = {{1, 1}, {4, 2}, {8, 3}, {16, 4}, {24, 5}, {32, 6}};
    for (const auto& [bits, colours] : expected) {
        SCOPED_TRACE(bits);
        TempDir dir;
        const int width = 7, height = 5; // odd sizes, so that rows need padding
        fs::path source = dir.write("q_bmp.bmp", QuadrantBmp24(width, height));
        Settings settings;
        settings.imageFormat = 1;
        settings.bmpColorMode = iBmpOf.at(bits);
        // report_ collects records across the loop but is not checked here.
        ReencodeImage(source, settings, current_, report_);
        BmpFile bmp = ReadBmp(dir.path() / "q.bmp");
        ASSERT_EQ(bmp.bits, bits);
        ASSERT_EQ(bmp.width, width);
        ASSERT_EQ(bmp.height, height);
        // With width 7 split at 3 and height 5 at 2, the corners are black, white, red and blue,
        // clockwise from the top left.
        EXPECT_EQ(bmp.at(0, 0), colours[0]);
        EXPECT_EQ(bmp.at(width - 1, 0), colours[1]);
        EXPECT_EQ(bmp.at(0, height - 1), colours[2]);
        EXPECT_EQ(bmp.at(width - 1, height - 1), colours[3]);
    }
}

TEST_F(ReencodeImageTest, MonochromeThresholdAndDither) {
    struct Case {
        const char* label;
        uint32_t colour;
        int32_t imono;
        int32_t idiza;
        size_t minWhite, maxWhite; // of 256 pixels
    };
    // 0x969696 is 150 in each channel, and 0x7F7F7F is 127, just below the 128 used for an
    // out-of-range threshold, so it goes all black.
    const std::vector<Case> cases = {
        {"grey 150 above threshold 100", 0x969696, 100, 0, 256, 256},
        {"grey 150 below threshold 200", 0x969696, 200, 0, 0, 0},
        {"threshold 300 is taken as 128", 0x969696, 300, 0, 256, 256},
        {"threshold -1 is taken as 128", 0x7F7F7F, -1, 0, 0, 0},
        {"dithered middle grey is about half white", kGrey, 128, 1, 96, 160},
        {"dithered white stays white", kWhite, 128, 1, 256, 256},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        fs::path source = dir.write("g_bmp.bmp", UniformBmp24(c.colour));
        Settings settings;
        // colorDepthChange 1 reduces to one bit, and bmpColorMode 0 keeps that depth in the file.
        settings.colorDepthChange = 1;
        settings.monoThreshold = c.imono;
        settings.dither = c.idiza;
        settings.bmpColorMode = 0;
        ReencodeImage(source, settings, current_, report_);
        BmpFile bmp = ReadBmp(dir.path() / "g.bmp");
        ASSERT_EQ(bmp.bits, 1);
        ASSERT_TRUE(std::all_of(bmp.pixels.begin(), bmp.pixels.end(), IsBlackOrWhite));
        size_t white =
            static_cast<size_t>(std::count(bmp.pixels.begin(), bmp.pixels.end(), kWhite));
        EXPECT_GE(white, c.minWhite);
        EXPECT_LE(white, c.maxWhite);
    }
}

TEST_F(ReencodeImageTest, JpegIsWrittenAtTheChosenQuality) {
    for (int32_t quality : {30, 75, 95}) {
        SCOPED_TRACE(quality);
        TempDir dir;
        fs::path source = dir.write("p_jpg.bmp", QuadrantBmp24(32, 32));
        Settings settings;
        settings.jpegQuality = quality;
        ReencodeImage(source, settings, current_, report_);
        // The quality read back must equal the setting exactly, for low, middle and high values.
        EXPECT_EQ(JpegQualityReadBack(dir.path() / "p.jpg"), static_cast<size_t>(quality));
    }
}

TEST_F(ReencodeImageTest, UnloadableFilesAreDeletedAndNothingElseHappens) {
    std::vector<uint8_t> truncated = QuadrantBmp24(64, 64);
    truncated.resize(truncated.size() / 2);
    std::vector<uint8_t> huge = BmpHeader(100000, 100000);
    // Padding the huge header to 4096 bytes puts data behind it, so its refusal rests on the
    // claimed size and not on an empty file.
    huge.resize(4096, 0x55);
    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
        int32_t depthChange; // 0 loads, others load and reduce
    };
    const std::vector<Case> cases = {
        {"truncated bitmap", truncated, 0},
        {"truncated bitmap, reducing", truncated, 1},
        {"bitmap claiming 100000 x 100000 pixels", huge, 0},
        {"bitmap claiming 100000 x 100000 pixels, reducing", huge, 3},
        {"random bytes", NoiseBytes(5000), 0},
        {"random bytes, reducing", NoiseBytes(5000), 5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        TempDir dir;
        fs::path source = dir.write("x_jpg.bmp", c.bytes);
        Settings settings;
        settings.colorDepthChange = c.depthChange;
        // Set to 3 so the next checks can see it become 4 even when the load fails.
        settings.imageFormat = 3;
        ImageReport report;
        ReencodeImage(source, settings, current_, report);
        // With default settings, a file that fails to load is removed and nothing is written,
        // leaving the folder empty.
        EXPECT_TRUE(fs::is_empty(dir.path()));
        EXPECT_EQ(settings.imageFormat, 4); // changed whether or not the file loads
        // A failed load leaves no current image behind.
        EXPECT_FALSE(current_.image.has_value());
        ASSERT_EQ(report.size(), 1u);
        EXPECT_EQ(report[0].action, ImageAction::Removed);
        EXPECT_EQ(report[0].file, "x_jpg.bmp");
    }
}

TEST_F(ReencodeImageTest, ReplacesAnExistingOutputAndKeepsTheLastImageLoaded) {
    // An unrelated file already sits at the output name.
    WriteFile(dir_.path() / "plan.jpg", NoiseBytes(100));
    fs::path source = dir_.write("plan_jpg.bmp", QuadrantBmp24(8, 6));
    Settings settings;
    ReencodeImage(source, settings, current_, report_);
    // The junk was replaced by a real 24-bit JPEG.
    EXPECT_EQ(JpegBitsPerPixel(dir_.path() / "plan.jpg"), 24);
    ASSERT_TRUE(current_.image.has_value());
    EXPECT_EQ(current_.image->bitsPerPixel(), 24);
    // Nothing but the two files: the temporary file was renamed into place.
    EXPECT_EQ(names(), (std::vector<std::string>{"plan.jpg", "plan_jpg.bmp"}));
    // Unloading the library also drops the current image.
    UnloadImageLibrary(current_);
    EXPECT_FALSE(current_.image.has_value());
}

TEST_F(ReencodeImageTest, FailedSaveKeepsTheExtractedFileEvenWhenDeleting) {
    fs::path source = dir_.write("plan_jpg.bmp", QuadrantBmp24());
    fs::create_directory(dir_.path() / "plan.jpg"); // a folder where the output goes
    Settings settings;
    settings.deleteExtracted = 1;
    ReencodeImage(source, settings, current_, report_);
    EXPECT_TRUE(fs::exists(source));
    // The folder in the output's place stops the save, and it is left untouched.
    EXPECT_TRUE(fs::is_directory(dir_.path() / "plan.jpg"));
    EXPECT_EQ(names(), (std::vector<std::string>{"plan.jpg", "plan_jpg.bmp"}));
    ASSERT_FALSE(report_.empty());
    // The last record reports the extracted file as kept.
    EXPECT_EQ(report_.back().action, ImageAction::Kept);
}

TEST_F(ReencodeImageTest, WithoutTheLibraryNoFileIsLost) {
    // The library is unloaded before the call, so nothing is decoded, and even with
    // deleteExtracted 1 the source must remain.
    UnloadImageLibrary(current_);
    fs::path source = dir_.write("plan_jpg.bmp", NoiseBytes(500));
    Settings settings;
    settings.deleteExtracted = 1;
    ReencodeImage(source, settings, current_, report_);
    EXPECT_EQ(names(), std::vector<std::string>{"plan_jpg.bmp"});
}

TEST(ReencodeTables, DepthChangeAndBmpColorModeDepths) {
    // 0 maps to 0, and any value outside 1 to 5, such as 6, 9 or -1, maps to 16.
    const std::vector<std::pair<int32_t, int>> reduction = {
        {0, 0}, {1, 1}, {2, 4}, {3, 8}, {4, 16}, {5, 24}, {6, 16}, {9, 16}, {-1, 16}};
    for (auto [depthChange, bits] : reduction)
        EXPECT_EQ(ReductionBitsPerPixel(depthChange), bits) << depthChange;
    // 7 and -1 give 0, the same as 0.
    const std::vector<std::pair<int32_t, int>> bmp = {{0, 0},  {1, 1},  {2, 4}, {3, 8}, {4, 16},
                                                      {5, 24}, {6, 32}, {7, 0}, {-1, 0}};
    for (auto [bmpColorMode, bits] : bmp)
        EXPECT_EQ(BmpBitsPerPixel(bmpColorMode), bits) << bmpColorMode;
}

// Lowers the library's width limit for new pixel caches while it lives.
class WidthLimit {
public:
    // The old limit is saved before the new one is set, so the destructor can restore it. Copying
    // is deleted so the restore happens only once.
    explicit WidthLimit(Magick::MagickSizeType limit) : previous_(Magick::ResourceLimits::width()) {
        Magick::ResourceLimits::width(limit);
    }
    ~WidthLimit() { Magick::ResourceLimits::width(previous_); }
    WidthLimit(const WidthLimit&) = delete;
    WidthLimit& operator=(const WidthLimit&) = delete;

private:
    Magick::MagickSizeType previous_;
};

// A library failure inside a colour conversion is not a failed load: it
// reaches the caller, and the image and the files stay as they were.
TEST_F(ReencodeImageTest, LibraryErrorInAConversionTravelsAsImageConversionError) {
    fs::path source = dir_.write("plan_jpg.bmp", QuadrantBmp24(8, 6));
    ASSERT_TRUE(LoadCurrentImage(current_, source));
    EXPECT_THROW(ConvertColorDepth(*current_.image, {7, false, std::nullopt}),
                 ImageConversionError);
    {
        // A limit of 2 is below the image's 8-pixel width, so a new pixel cache made while
        // converting to 1, 4 or 16 bits fails inside the library.
        WidthLimit narrow(2); // the loaded image is 8 pixels wide
        for (int bits : {1, 4, 16}) {
            SCOPED_TRACE(bits);
            EXPECT_THROW(SaveCurrentAsBmp(current_, dir_.path() / "plan.bmp", bits),
                         ImageConversionError);
        }
    }
    // After the throws the image is still loaded at 24 bits, and no plan.bmp was written.
    ASSERT_TRUE(current_.image.has_value());
    EXPECT_EQ(current_.image->bitsPerPixel(), 24);
    EXPECT_EQ(names(), std::vector<std::string>{"plan_jpg.bmp"});
}

// ---- Through the conversion of a drawing ----

class ReencodeConversionTest : public ConversionFixture {
protected:
    void SetUp() override {
        ConversionFixture::SetUp();
        // Turns on the re-encoding step during conversion.
        settings_.reencodeImages = 1;
        ASSERT_TRUE(LoadImageLibrary(current_));
    }

    ConversionOutcome convert(const std::vector<uint8_t>& drawing) {
        fs::path source = writeSource("img.jww", drawing);
        // Each extracted image path is passed to ReencodeImage with the fixture's settings and
        // current image.
        ConversionJob conversion = job([this](const fs::path& path, ImageReport& report) {
            ReencodeImage(path, settings_, current_, report);
        });
        return ConvertJwwFile(source, destination_ / "img.jww", conversion);
    }

    CurrentImage current_;
};

TEST_F(ReencodeConversionTest, BoundCompressedImageBecomesTheFileItsTextNames) {
    for (int32_t idele : {0, 1}) {
        SCOPED_TRACE(idele);
        // The destination is emptied each time, so the file list reflects only this pass.
        fs::remove_all(destination_);
        fs::create_directory(destination_);
        settings_.deleteExtracted = idele;
        JwwBuilder builder(700);
        // The text refers to the image by its %temp% path, with two numbers after the name.
        builder.add(MakeText(1, "font", "^@BM%temp%plan_jpg.bmp,100,50"));
        // Stored gzipped under a .gz name, it is extracted as plan_jpg.bmp and then re-encoded.
        builder.addImage("plan_jpg.bmp.gz", Gzip(QuadrantBmp24(16, 12)));
        // This one appears in the destination under its stored name, and no logo.bmp is written
        // for it.
        builder.addImage("logo_bmp.bmp", QuadrantBmp24(4, 4)); // stored uncompressed
        ConversionOutcome outcome = convert(builder.build());
        ASSERT_EQ(outcome.result(), kConverted) << outcome.reason;

        std::vector<std::string> expected = {"img.jww", "logo_bmp.bmp", "plan.jpg"};
        // With deleteExtracted 0, the extracted bitmap stays beside the JPEG.
        if (idele == 0)
            expected.push_back("plan_jpg.bmp");
        EXPECT_EQ(destinationNames(), expected);
        EXPECT_EQ(JpegBitsPerPixel(destination_ / "plan.jpg"), 24);

        JwwDocument back;
        ASSERT_TRUE(ReadJwwFile(back, destination_ / "img.jww"));
        ASSERT_EQ(back.entities.texts.size(), 1u);
        // The %temp% prefix and the old name are replaced by the output file name, and the numbers
        // after it are kept.
        EXPECT_EQ(back.entities.texts[0].text, "^@BMplan.jpg,100,50");

        auto reencoded =
            std::find_if(outcome.images.begin(), outcome.images.end(),
                         [](const ImageRecord& r) { return r.action == ImageAction::ReEncoded; });
        ASSERT_NE(reencoded, outcome.images.end());
        // The record carries the stored name, with .gz, alongside the name of the written file.
        EXPECT_EQ(reencoded->name, "plan_jpg.bmp.gz");
        EXPECT_EQ(reencoded->file, "plan.jpg");
    }
}

} // namespace
} // namespace torvane::testing
