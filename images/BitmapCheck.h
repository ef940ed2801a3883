// SPDX-License-Identifier: MIT
// A structural check of Windows and OS/2 bitmaps, for builds without an
// image library (the browser module): the headers, sizes, colour table and
// pixel bytes must all lie within the file, and the image must stay within
// the same size limits that the image library is given.
#pragma once

#include <cstdint>
#include <filesystem>
#include <span>

namespace torvane {

// True when `bytes` are a bitmap whose every part is present: "BM", a
// header of a known size, 1, 4, 8, 16, 24 or 32 bits per pixel with a
// compression that depth can have (uncompressed, RLE8 at 8 and RLE4 at 4
// bits, bit fields at 16 and 32), a width and height from 1 to 16384 of at
// most 2^27 pixels, a colour table that fits its depth, and pixel data
// that lies in the file (for RLE: codes that stay within the rows and the
// file). The file-size field is not checked: Windows ignores it.
bool IsCompleteBitmap(std::span<const uint8_t> bytes);

// IsCompleteBitmap of a regular file's bytes; false when there is no
// readable regular file at `path` (links are not followed).
bool IsCompleteBitmapFile(const std::filesystem::path& path);

} // namespace torvane
