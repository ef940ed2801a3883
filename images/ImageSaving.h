// SPDX-License-Identifier: MIT
// Writing a loaded image to a file. Both saves build the file under a
// temporary name in the target's folder and rename it into place when it is
// complete: a failed save leaves neither a partial file nor a temporary one,
// and a file already at the target stays until it is replaced whole.
#pragma once

#include "images/DecodedImage.h"

#include <filesystem>

namespace torvane {

// Writes a Windows 3.x bitmap (see WindowsBitmap.h) at the image's own depth.
// False when the image does not fit that depth (more colours than a 1-, 4- or
// 8-bit colour table holds), the library fails, or the file cannot be written.
bool SaveDecodedImageAsBmp(const DecodedImage& image, const std::filesystem::path& target);

// Writes a three-channel baseline JPEG at `quality` (1 coarse to 100 fine;
// values outside are taken as the nearest of these). False when the library
// fails or the file cannot be written.
bool SaveDecodedImageAsJpeg(const DecodedImage& image, const std::filesystem::path& target,
                            int quality);

} // namespace torvane
