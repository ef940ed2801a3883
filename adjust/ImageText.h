// SPDX-License-Identifier: MIT
// Rewriting of texts that stand for images bound into a version-7 drawing
// ("^@BM%temp%name,parameters") into ordinary image texts that name the file
// extracted beside the converted drawing.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace torvane {

// Returns the content rewritten as "^@BM" + file name + parameters when it is
// a complete bound-image text, else the content unchanged. With `reencode` not 0
// the file name is changed to the name the image re-encoding produces for the
// target format `imageFormat` (0 earlier format, 1 BMP, 2 GIF, 3 PNG, 4 JPEG, 5 TIFF).
std::string RewriteImageText(std::string_view content, int32_t reencode, int32_t imageFormat);

// Returns an image text ("^@BM" + file name + parameters, as RewriteImageText
// makes it) that names the file `from` with `to` in its place; any other
// content unchanged. Names are CP932 like the text.
std::string RenameImageInText(std::string_view content, std::string_view from, std::string_view to);

// Turns a name whose stem ends in a format suffix ("_bmp", "_gif", "_png",
// "_jpg", "_jpe", "_tif", "_jpeg", "_tiff", any case) into the stem without
// the suffix plus that format's extension: "Site_JPG.bmp" -> "Site.jpg".
// Any other name is returned unchanged. Works on file names and paths.
std::string ImageNameFromSuffix(std::string_view name);

} // namespace torvane
