// SPDX-License-Identifier: MIT
#include "images/BitmapCheck.h"
#include "images/ImageLibrary.h"

#include "ImageFixtures.h"
#include "support/TempDir.h"

#include <Magick++.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane {
namespace {

using testing::BmpHeader;
using testing::MakeBmp;
using testing::NoiseBytes;
using namespace std::string_view_literals;

// Each character becomes one byte. Used with string_view literals, embedded zero bytes such as
// those in "BM\x36\0" survive, where a plain C string would stop at the first zero.
std::vector<uint8_t> Bytes(std::string_view text) {
    return {text.begin(), text.end()};
}

struct FormatCase {
    const char* label;
    std::vector<uint8_t> bytes;
    ImageFormat expected;
};

// Detection looks only at the leading bytes of each case, never at a name.
TEST(DetectImageFormat, RecognisesTheFiveFormatsByTheirFirstBytes) {
    const std::vector<FormatCase> cases = {
        {"bmp", Bytes("BM\x36\0\0\0"sv), ImageFormat::Bmp},
        {"gif87a", Bytes("GIF87a.."sv), ImageFormat::Gif},
        {"gif89a", Bytes("GIF89a.."sv), ImageFormat::Gif},
        {"png", Bytes("\x89PNG\r\n\x1a\n...."sv), ImageFormat::Png},
        {"jpeg", Bytes("\xFF\xD8\xFF\xE0"sv), ImageFormat::Jpeg},
        {"tiff little-endian", {'I', 'I', '*', 0, 8, 0}, ImageFormat::Tiff},
        {"tiff big-endian", {'M', 'M', 0, '*', 0, 8}, ImageFormat::Tiff},
        {"gif with a wrong version", Bytes("GIF88a.."sv), ImageFormat::Unknown},
        {"png signature cut short", Bytes("\x89PNG\r\n"sv), ImageFormat::Unknown},
        {"one byte of a bmp", Bytes("B"sv), ImageFormat::Unknown},
        {"lower-case bm", Bytes("bm\x36\0"sv), ImageFormat::Unknown},
        {"gzip", {31, 139, 8, 0}, ImageFormat::Unknown},
        {"empty", {}, ImageFormat::Unknown},
    };
    // The GIF version must be 87a or 89a. A PNG signature cut to six bytes is not enough, the
    // bitmap magic is case-sensitive, and gzip or empty input gives Unknown.
    for (const FormatCase& c : cases)
        EXPECT_EQ(DetectImageFormat(c.bytes), c.expected) << c.label;
}

// The image library's decoder and the structural check of builds without it
// must agree on what a complete bitmap is.
struct BitmapDecoder {
    // Both entries share this signature, so every bitmap case runs unchanged against the library
    // decoder and the structural check.
    const char* name;
    bool (*loads)(const std::filesystem::path&);
};
const BitmapDecoder kBitmapDecoders[] = {{"image library", LoadsAsBitmap},
                                         {"structural check", IsCompleteBitmapFile}};

class LoadsAsBitmapTest : public ::testing::Test {
protected:
    // Writes the bytes under the name in the fixture's temporary folder and returns the full path.
    std::filesystem::path write(std::string_view name, const std::vector<uint8_t>& bytes) {
        return dir.write(name, bytes);
    }
    // Each decoder's answer for the bytes.
    void expectEach(const char* label, const std::vector<uint8_t>& bytes, bool loads) {
        // Every call uses the name image.bmp, so each case overwrites the file written by the one
        // before it.
        std::filesystem::path path = write("image.bmp", bytes);
        for (const BitmapDecoder& decoder : kBitmapDecoders)
            EXPECT_EQ(decoder.loads(path), loads) << label << ", " << decoder.name;
    }
    testing::TempDir dir;
};

TEST_F(LoadsAsBitmapTest, AcceptsCompleteBitmaps) {
    expectEach("1 x 3", MakeBmp(1, 3), true);
    // A width of 37 gives rows whose byte length is not a multiple of four, so row padding must be
    // handled.
    expectEach("37 x 5", MakeBmp(37, 5), true);
    // The bytes decide, not the name.
    for (const BitmapDecoder& decoder : kBitmapDecoders)
        EXPECT_TRUE(decoder.loads(write("named.png", MakeBmp(2, 2)))) << decoder.name;
}

TEST_F(LoadsAsBitmapTest, IgnoresTheFileSizeField) {
    // Windows ignores the field; some writers leave it 0 or count padding.
    std::vector<uint8_t> zeroSize = MakeBmp(3, 3);
    // Bytes 2 to 5 hold the file-size field of the bitmap file header, here set to zero.
    std::fill(zeroSize.begin() + 2, zeroSize.begin() + 6, 0);
    expectEach("size field 0", zeroSize, true);

    std::vector<uint8_t> padded = MakeBmp(3, 3);
    // Two extra bytes after the pixel data make the file longer than the header counts.
    padded.insert(padded.end(), {0, 0});
    expectEach("padded", padded, true);
}

TEST_F(LoadsAsBitmapTest, RefusesDamagedHostileAndForeignFiles) {
    std::vector<uint8_t> truncated = MakeBmp(64, 64);
    // Halving a 64 x 64 bitmap keeps a valid header but cuts the pixel data it promises.
    truncated.resize(truncated.size() / 2);
    std::vector<uint8_t> noiseAfterMagic = NoiseBytes(1000);
    // Only the first two bytes match a bitmap, so the magic alone must not be taken as a complete
    // file.
    noiseAfterMagic[0] = 'B';
    noiseAfterMagic[1] = 'M';

    struct Case {
        const char* label;
        std::vector<uint8_t> bytes;
    };
    // The size-claiming headers come with no pixel data behind them, so each must be refused from
    // the header and the file length alone.
    const std::vector<Case> cases = {
        {"header claiming 100000 x 100000 pixels", BmpHeader(100000, 100000)},
        {"header claiming 15000 x 15000 pixels", BmpHeader(15000, 15000)},
        {"header claiming negative width", BmpHeader(-5, 5)},
        {"header claiming 0 x 0 pixels", BmpHeader(0, 0)},
        {"truncated pixel data", truncated},
        {"header only", BmpHeader(8, 8)},
        {"random bytes", NoiseBytes(1000)},
        {"random bytes after BM", noiseAfterMagic},
        {"just the magic", Bytes("BM"sv)},
        {"empty", {}},
    };
    for (const Case& c : cases)
        expectEach(c.label, c.bytes, false);
}

TEST_F(LoadsAsBitmapTest, RefusesOtherFormatsAndNonFiles) {
    // The library is initialised before any Magick++ image is built.
    InitializeImageLibrary();
    Magick::Image png(Magick::Geometry(4, 4), Magick::Color("red"));
    Magick::Blob blob;
    // Writing to a blob produces the PNG bytes in memory, with no file of the library's own.
    png.write(&blob, "PNG");
    std::vector<uint8_t> pngBytes(static_cast<const uint8_t*>(blob.data()),
                                  static_cast<const uint8_t*>(blob.data()) + blob.length());

    expectEach("png", pngBytes, false);
    // A folder whose name ends in .bmp checks that a directory is refused even with a bitmap
    // suffix.
    const std::filesystem::path folder = dir.makeFolder("folder.bmp");
    for (const BitmapDecoder& decoder : kBitmapDecoders) {
        EXPECT_FALSE(decoder.loads(dir.path() / "missing.bmp")) << decoder.name;
        EXPECT_FALSE(decoder.loads(folder)) << decoder.name;
    }
}

TEST(DecodeImageFile, DecodesEachFormatUnderItsOwnName) {
    InitializeImageLibrary();
    testing::TempDir dir;
    for (ImageFormat format : {ImageFormat::Bmp, ImageFormat::Gif, ImageFormat::Png,
                               ImageFormat::Jpeg, ImageFormat::Tiff}) {
        // The library's name for each format is used to write the sample and to label any failure.
        std::string name(MagickFormatName(format));
        Magick::Image original(Magick::Geometry(5, 3), Magick::Color("blue"));
        Magick::Blob blob;
        original.write(&blob, name);
        // Every format is written under the same neutral name, so the decoder can tell the format
        // only from the bytes.
        std::filesystem::path file =
            dir.write("image.dat", std::vector<uint8_t>(static_cast<const uint8_t*>(blob.data()),
                                                        static_cast<const uint8_t*>(blob.data()) +
                                                            blob.length()));

        Magick::Image decoded;
        ImageFormat detected = ImageFormat::Unknown;
        // ASSERT stops the test at the first failed decode, since the size checks would otherwise
        // read an empty image.
        ASSERT_TRUE(DecodeImageFile(file, decoded, &detected)) << name;
        EXPECT_EQ(detected, format) << name;
        EXPECT_EQ(decoded.columns(), 5u) << name;
        EXPECT_EQ(decoded.rows(), 3u) << name;
    }
}

TEST(DecodeImageFile, RefusesUnrecognisedContent) {
    InitializeImageLibrary();
    testing::TempDir dir;
    // A format the library knows but the binding does not accept.
    std::filesystem::path file = dir.write("image.pnm", Bytes("P3\n1 1\n255\n0 0 0\n"sv));
    Magick::Image decoded;
    // detected starts as Bmp, so the check below proves the call sets it to Unknown rather than
    // leaving it unchanged.
    ImageFormat detected = ImageFormat::Bmp;
    EXPECT_FALSE(DecodeImageFile(file, decoded, &detected));
    EXPECT_EQ(detected, ImageFormat::Unknown);
}

} // namespace
} // namespace torvane
