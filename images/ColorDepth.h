// SPDX-License-Identifier: MIT
// Conversion of a loaded image to another depth in bits per pixel.
#pragma once

#include "images/DecodedImage.h"

#include <cstdint>
#include <optional>

namespace torvane {

struct ColorConversion {
    int bitsPerPixel = 24; // 1, 4, 8, 16, 24 or 32
    bool dither = false;   // spread the rounding error over neighbouring pixels
    // For 1 bit: pixels at least this bright (0-255) become white, darker
    // ones black. Nothing uses the middle, 128.
    std::optional<uint8_t> threshold;
};

// Converts `image` in place:
// - 1 bit: black and white by brightness against the threshold, with
//   Floyd-Steinberg error diffusion when dithering;
// - 4 and 8 bits: at most 16 or 256 colours chosen for the image;
// - 16 bits: 32 levels per channel, the values a 5-5-5 bitmap holds;
// - 24 bits: full colour without transparency;
// - 32 bits: full colour with transparency (opaque where there was none).
// Below 32 bits, transparent areas are laid on white.
// Throws ImageConversionError when the library cannot carry the conversion
// out or the depth is none of these; `image` is then left as it was.
void ConvertColorDepth(DecodedImage& image, const ColorConversion& conversion);

} // namespace torvane
