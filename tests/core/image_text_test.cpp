// SPDX-License-Identifier: MIT
#include "adjust/ImageText.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace torvane {
namespace {

using namespace std::string_literals;

constexpr int32_t kAnyReencode[] = {0, 1, 2, -1};
constexpr int32_t kAnyImageFormat[] = {0, 1, 2, 3, 4, 5, 6, -1};

struct RewriteCase {
    std::string content;
    int32_t reencode;
    std::vector<int32_t> itypes;
    std::string expected;
};

TEST(RewriteImageText, RewritesBoundImageTexts) {
    const std::vector<RewriteCase> cases = {
        {"^@BM%temp%map_png.bmp,100,50", 0, {0, 1, 2, 3, 4, 5, 9}, "^@BMmap_png.bmp,100,50"},
        {"^@BM%temp%map_png.bmp,100,50", 1, {0, 2, 3, 4, 5}, "^@BMmap.jpg,100,50"},
        {"^@BM%temp%map_png.bmp,100,50", 1, {1}, "^@BMmap.bmp,100,50"},
        {"^@BM%temp%map_png.bmp,100,50",
         7,
         {1},
         "^@BMmap.bmp,100,50"}, // any non-zero reencodeImages
        {"^@BM%temp%scan_bmp.bmp,1,1", 1, {0, 6, -1}, "^@BMscan.bmp,1,1"},
        {"^@BM%temp%scan_bmp.bmp,1,1", 1, {4}, "^@BMscan.jpg,1,1"},
        {"^@BM%temp%scan_tiff.bmp,1,1", 1, {0}, "^@BMscan.jpg,1,1"},
        {"^@BM%temp%scan_JPEG.bmp,1,1", 1, {1}, "^@BMscan.bmp,1,1"},
        {"^@BM%temp%Site_JPG.bmp,1,1", 1, {0}, "^@BMSite.jpg,1,1"},
        {"^@BM%temp%plan.bmp,1,1", 1, {0}, "^@BMplan.bmp,1,1"},
        {"^@BM%temp%plan.BMP,1,1", 1, {0}, "^@BMplan.BMP,1,1"},
        {"^@BM%temp%plan.png,1,1", 1, {0}, "^@BMplan.jpg,1,1"},
        {"^@BM%temp%plan.png,1,1", 1, {1}, "^@BMplan.bmp,1,1"},
        {"^@BM%temp%plan,1,1", 1, {0, 3}, "^@BMplan.jpg,1,1"},
        {"^@BM%temp%plan,1,1", 1, {1}, "^@BMplan.bmp,1,1"},
        {"^@BM%temp%,5,5", 0, {0, 1, 4}, "^@BM,5,5"},
        {"^@BM%temp%,5,5", 1, {0}, "^@BM.jpg,5,5"},
        {"^@BM%temp%,5,5", 1, {1}, "^@BM.bmp,5,5"},
        // Everything after the first comma passes byte for byte.
        {"^@BM%temp%a_gif.bmp,,x,\x81\x40,\0\xff,"s, 1, {0}, "^@BMa.jpg,,x,\x81\x40,\0\xff,"s},
        {"^@BM%temp%a.bmp,"s, 0, {0}, "^@BMa.bmp,"s},
    };
    for (const RewriteCase& c : cases) {
        for (int32_t imageFormat : c.itypes) {
            SCOPED_TRACE(testing::Message() << c.content << " reencodeImages " << c.reencode
                                            << " imageFormat " << imageFormat);
            EXPECT_EQ(RewriteImageText(c.content, c.reencode, imageFormat), c.expected);
        }
    }
}

TEST(RewriteImageText, LeavesOtherTextsUnchanged) {
    const std::vector<std::string> contents = {
        "^@BM%temp%photo.bmp", // no comma
        "^@bm%temp%x.bmp,1,1",
        "^@BM%TEMP%x.bmp,1,1",
        "^@BMc:\\img.bmp,10,10",
        "^@BM%temp",
        "^@BM%tem,",
        "",
        "plain text, with a comma",
        " ^@BM%temp%x.bmp,1,1",
        "^@BM%temp%x_png.bmp\x81,", // the comma is the lead byte's partner
    };
    for (const std::string& content : contents) {
        for (int32_t reencode : kAnyReencode) {
            for (int32_t imageFormat : kAnyImageFormat) {
                SCOPED_TRACE(testing::Message()
                             << content << " " << reencode << " " << imageFormat);
                EXPECT_EQ(RewriteImageText(content, reencode, imageFormat), content);
            }
        }
    }
}

// The second byte of a two-byte character may have the value of a comma; the
// file name runs up to the first comma that is a character of its own.
TEST(RewriteImageText, SkipsCommaBytesInsideTwoByteCharacters) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"^@BM%temp%\x83,pic_png.bmp,7,8", "^@BM\x83,pic.jpg,7,8"},
        {"^@BM%temp%\x80,pic_png.bmp,7,8", "^@BM\x80,pic.jpg,7,8"},
        {"^@BM%temp%\x9f,\xe0,\xfd,pic_png.bmp,7,8", "^@BM\x9f,\xe0,\xfd,pic.jpg,7,8"},
        // 0xA0, 0xDF and 0xFE are no lead bytes: their comma ends the name.
        {"^@BM%temp%\xa0,pic_png.bmp,7,8", "^@BM\xa0.jpg,pic_png.bmp,7,8"},
        {"^@BM%temp%\xdf,pic_png.bmp,7,8", "^@BM\xdf.jpg,pic_png.bmp,7,8"},
        {"^@BM%temp%\xfe,pic_png.bmp,7,8", "^@BM\xfe.jpg,pic_png.bmp,7,8"},
        // Lead byte followed by a lead-byte value: the pair is one character.
        {"^@BM%temp%\x81\x81,pic.bmp,1", "^@BM\x81\x81.jpg,pic.bmp,1"},
    };
    for (const auto& [content, expected] : cases) {
        SCOPED_TRACE(content);
        EXPECT_EQ(RewriteImageText(content, 1, 0), expected);
    }
}

TEST(ImageNameFromSuffix, ReplacesAFormatSuffixByItsExtension) {
    const std::vector<std::pair<std::string, std::string>> cases = {
        {"Site_JPG.bmp", "Site.jpg"},
        {"map_png.bmp", "map.png"},
        {"a_gif.bmp", "a.gif"},
        {"a_bmp.bmp", "a.bmp"},
        {"a_jpe.bmp", "a.jpe"},
        {"a_Tif.bmp", "a.tif"},
        {"scan_tiff.bmp", "scan.tiff"},
        {"scan_JPEG.bmp", "scan.jpeg"},
        {"x_png", "x.png"},   // no extension
        {"_png.bmp", ".png"}, // nothing before the suffix
        {"a.b_gif.bmp", "a.b.gif"},
        {"\x83_png.bmp", "\x83.png"},
        {"/out/plan_jpg.bmp", "/out/plan.jpg"},
        {"/out.d/plan_jpg", "/out.d/plan.jpg"}, // a dot in a folder is no extension
        // No suffix: unchanged, extension included.
        {"photo.bmp", "photo.bmp"},
        {"photo.PNG", "photo.PNG"},
        {"png.bmp", "png.bmp"},
        {"xpng.bmp", "xpng.bmp"},
        {"a_jpgx.bmp", "a_jpgx.bmp"},
        {"a_webp.bmp", "a_webp.bmp"},
        {"map.bmp_png", "map.bmp_png"}, // the suffix is in the extension
        {"", ""},
        {"/out.d/plan", "/out.d/plan"},
    };
    for (const auto& [name, expected] : cases) {
        SCOPED_TRACE(name);
        EXPECT_EQ(ImageNameFromSuffix(name), expected);
    }
}

} // namespace
} // namespace torvane
