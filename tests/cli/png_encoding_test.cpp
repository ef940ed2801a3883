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

} // namespace
} // namespace torvane::testing
