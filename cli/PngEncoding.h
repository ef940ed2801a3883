// SPDX-License-Identifier: MIT
// A raster as a PNG file, written here rather than through the drawing
// library, whose encoder spent most of a render's time trying every filter
// on every row: a drawing is mostly paper, which the "Sub" and "Up" filters
// and a fast zlib level compress well.
#pragma once

#include "cli/SvgRaster.h"

#include <string>

namespace torvane::cli {

// The raster (premultiplied 0xAARRGGBB, as drawn) as the bytes of a PNG
// file: 8-bit RGB when every pixel is opaque, else RGBA.
std::string PngOf(const Raster& raster);

} // namespace torvane::cli
