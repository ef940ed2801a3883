// SPDX-License-Identifier: MIT
#include "images/ColorDepth.h"

#include "images/ImageErrors.h"
#include "images/WindowsBitmap.h"

#include <Magick++.h>
#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <vector>

namespace torvane {
namespace {

using Magick::Image;
using MagickCore::Quantum;        // QuantumRange names it unqualified
using Rgb = std::array<float, 3>; // channels on the scale 0 to 255

constexpr uint8_t kMiddleThreshold = 128;
constexpr float kFullScale = 255.0f;
constexpr float kFiveBitLevels = 31.0f;

float FromQuantum(Quantum value) {
    return static_cast<float>(value) * kFullScale / static_cast<float>(QuantumRange);
}

Quantum ToQuantum(float value) {
    float scaled =
        std::clamp(value, 0.0f, kFullScale) / kFullScale * static_cast<float>(QuantumRange);
    return static_cast<Quantum>(std::lround(scaled));
}

float Brightness(const Rgb& rgb) {
    return 0.299f * rgb[0] + 0.587f * rgb[1] + 0.114f * rgb[2];
}

// Transparency means nothing to the depths below 32 bits: what shows
// through is the white of the paper.
void LayOnWhite(Image& image) {
    if (!image.matte())
        return;
    image.backgroundColor(Magick::Color("white"));
    image.alphaChannel(MagickCore::RemoveAlphaChannel);
    image.matte(false);
}

// Replaces every pixel, row by row, with `quantise` of its colour. With
// `dither` the difference between wanted and given colour is carried to the
// neighbours that are not done yet (Floyd-Steinberg: 7/16 right, 3/16 below
// left, 5/16 below, 1/16 below right).
template <typename Quantise> void QuantisePixels(Image& image, bool dither, Quantise quantise) {
    LayOnWhite(image);
    // Direct colour, so that the changed pixels are the image: a colour map
    // would be applied over them again.
    image.type(MagickCore::TrueColorType);
    image.modifyImage();
    const size_t width = image.columns();
    std::vector<Rgb> errorHere(width + 2), errorBelow(width + 2);
    for (size_t y = 0; y < image.rows(); ++y) {
        Magick::PixelPacket* row = image.getPixels(0, static_cast<ssize_t>(y), width, 1);
        if (row == nullptr)
            throw std::bad_alloc();
        for (size_t x = 0; x < width; ++x) {
            Magick::PixelPacket& pixel = row[x];
            Rgb wanted = {FromQuantum(pixel.red), FromQuantum(pixel.green),
                          FromQuantum(pixel.blue)};
            for (size_t c = 0; c < 3; ++c)
                wanted[c] += errorHere[x + 1][c];
            const Rgb given = quantise(wanted);
            pixel.red = ToQuantum(given[0]);
            pixel.green = ToQuantum(given[1]);
            pixel.blue = ToQuantum(given[2]);
            if (!dither)
                continue;
            for (size_t c = 0; c < 3; ++c) {
                const float error = wanted[c] - given[c];
                errorHere[x + 2][c] += error * 7 / 16;
                errorBelow[x][c] += error * 3 / 16;
                errorBelow[x + 1][c] += error * 5 / 16;
                errorBelow[x + 2][c] += error / 16;
            }
        }
        image.syncPixels();
        std::swap(errorHere, errorBelow);
        std::fill(errorBelow.begin(), errorBelow.end(), Rgb{});
    }
}

void ToMonochrome(Image& image, bool dither, uint8_t threshold) {
    QuantisePixels(image, dither, [threshold](const Rgb& wanted) {
        const float level = Brightness(wanted) >= threshold ? kFullScale : 0.0f;
        return Rgb{level, level, level};
    });
}

// The values that a 5-5-5 bitmap can hold: 32 levels per channel.
void ToFiveBitChannels(Image& image, bool dither) {
    QuantisePixels(image, dither, [](const Rgb& wanted) {
        Rgb given{};
        for (size_t c = 0; c < 3; ++c) {
            float level =
                std::round(std::clamp(wanted[c], 0.0f, kFullScale) / kFullScale * kFiveBitLevels);
            given[c] = level * kFullScale / kFiveBitLevels;
        }
        return given;
    });
}

void ToColorMap(Image& image, size_t colors, bool dither) {
    LayOnWhite(image);
    image.quantizeColors(colors);
    image.quantizeDither(dither);
    image.quantizeDitherMethod(dither ? MagickCore::FloydSteinbergDitherMethod
                                      : MagickCore::NoDitherMethod);
    image.quantize();
}

void Convert(Image& image, const ColorConversion& conversion) {
    switch (conversion.bitsPerPixel) {
    case 1:
        ToMonochrome(image, conversion.dither, conversion.threshold.value_or(kMiddleThreshold));
        return;
    case 4:
    case 8:
        ToColorMap(image, size_t{1} << conversion.bitsPerPixel, conversion.dither);
        return;
    case 16:
        ToFiveBitChannels(image, conversion.dither);
        return;
    case 24:
        LayOnWhite(image);
        image.type(MagickCore::TrueColorType);
        return;
    case 32:
        image.type(MagickCore::TrueColorMatteType);
        return;
    }
}

} // namespace

void ConvertColorDepth(DecodedImage& image, const ColorConversion& conversion) {
    const int bits = conversion.bitsPerPixel;
    if (!IsBitmapDepth(bits))
        throw ImageConversionError(bits, "not a depth that an image can have");
    try {
        // Worked on a copy (the library shares the pixels until they change),
        // so that a failure leaves the image as it was.
        Image work = image.pixels();
        Convert(work, conversion);
        image.replace(work, bits);
    } catch (const Magick::Exception& e) {
        throw ImageConversionError(bits, e.what());
    } catch (const std::bad_alloc&) {
        throw ImageConversionError(bits, "not enough memory");
    }
}

} // namespace torvane
