// SPDX-License-Identifier: MIT
// The PNG files that render writes, read back by an independent decoder
// (ImageMagick): the same pixels, straight rather than premultiplied, and
// RGB without an alpha channel when every pixel is opaque.
#include "cli/PngEncoding.h"

#include <Magick++.h>

#include <gtest/gtest.h>

#include <array>

namespace torvane::testing {
namespace {

using cli::PngOf;
using cli::Raster;

struct Decoded {
    int colourType = -1;
    std::vector<std::array<int, 4>> rgba;
};

Decoded Decode(const std::string& png) {
    Decoded decoded;
    if (png.size() > 25)
        decoded.colourType = static_cast<unsigned char>(png[25]);
    Magick::Image image;
    image.magick("PNG");
    image.read(Magick::Blob(png.data(), png.size()));
    image.magick("RGBA");
    image.depth(8);
    Magick::Blob raw;
    image.write(&raw);
    const auto* bytes = static_cast<const unsigned char*>(raw.data());
    for (size_t i = 0; i + 3 < raw.length(); i += 4)
        decoded.rgba.push_back({bytes[i], bytes[i + 1], bytes[i + 2], bytes[i + 3]});
    return decoded;
}

TEST(PngEncoding, DecodesToTheDrawnPixels) {
    struct Case {
        const char* what;
        Raster raster;
        int colourType;
        std::vector<std::array<int, 4>> expected;
    };
    const Case cases[] = {
        {"opaque pixels as RGB",
         {3, 2, {0xFFFF0000, 0xFF00FF00, 0xFF0000FF, 0xFFFFFFFF, 0xFF000000, 0xFF123456}},
         2,
         {{255, 0, 0, 255},
          {0, 255, 0, 255},
          {0, 0, 255, 255},
          {255, 255, 255, 255},
          {0, 0, 0, 255},
          {0x12, 0x34, 0x56, 255}}},
        {"transparent paper, a line and its half-covered edge",
         {2, 2, {0x00000000, 0xFF000000, 0x80400000, 0x00000000}},
         6,
         {{0, 0, 0, 0}, {0, 0, 0, 255}, {128, 0, 0, 128}, {0, 0, 0, 0}}},
    };
    Magick::InitializeMagick(nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Decoded decoded = Decode(PngOf(c.raster));
        EXPECT_EQ(decoded.colourType, c.colourType);
        ASSERT_EQ(decoded.rgba.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            for (int channel = 0; channel < 4; ++channel)
                EXPECT_NEAR(decoded.rgba[i][channel], c.expected[i][channel], 1)
                    << "pixel " << i << " channel " << channel;
        }
    }
}

TEST(PngEncoding, LargeDrawingRoundTrips) {
    // Rows long enough to span several compression buffers.
    Raster raster{3000, 40, cli::Pixels(3000 * 40, 0)};
    for (int y = 0; y < raster.height; ++y)
        raster.pixels[size_t(y) * 3000 + size_t(y * 70)] = 0xFF000000;
    const Decoded decoded = Decode(PngOf(raster));
    ASSERT_EQ(decoded.rgba.size(), raster.pixels.size());
    for (size_t i = 0; i < raster.pixels.size(); ++i)
        ASSERT_EQ(decoded.rgba[i][3], raster.pixels[i] == 0 ? 0 : 255) << i;
}

TEST(PngEncoding, RowsRepeatingTheRowAboveRoundTrip) {
    // Runs of repeated rows, long ones written as blocks of their own and
    // short ones through zlib, at widths whose rows end in each way a run of
    // zeros can: whole matches only, a shorter match, one or two literals.
    struct Case {
        int width;
        bool opaque;
    };
    const Case cases[] = {{1, true},  {2, false}, {65, false},
                          {86, true}, {87, true}, {3000, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.width << (c.opaque ? " RGB" : " RGBA"));
        Raster raster{c.width, 40, cli::Pixels(size_t(c.width) * 40, 0xFFFFFFFF)};
        // Rows 0-19 alike, 20-23 alike (a short run), 24-39 alike up to the end.
        for (int y : {0, 20, 24}) {
            for (int row = y; row < raster.height; ++row) {
                for (int x = 0; x < c.width; ++x)
                    raster.pixels[size_t(row) * size_t(c.width) + size_t(x)] =
                        (x + y) % 3 == 0 ? 0xFF000000 : 0xFFFFFFFF;
            }
        }
        if (!c.opaque) {
            for (int row = 0; row < raster.height; ++row)
                raster.pixels[size_t(row) * size_t(c.width)] = 0x00000000;
        }
        const Decoded decoded = Decode(PngOf(raster));
        EXPECT_EQ(decoded.colourType, c.opaque ? 2 : 6);
        ASSERT_EQ(decoded.rgba.size(), raster.pixels.size());
        for (size_t i = 0; i < raster.pixels.size(); ++i) {
            const uint32_t pixel = raster.pixels[i];
            const std::array<int, 4> expected = {int(pixel >> 16 & 0xFF), int(pixel >> 8 & 0xFF),
                                                 int(pixel & 0xFF), int(pixel >> 24)};
            ASSERT_EQ(decoded.rgba[i], expected) << "pixel " << i;
        }
    }
}

} // namespace
} // namespace torvane::testing
