// SPDX-License-Identifier: MIT
// Rewriting of texts that stand for images bound into a version-7 drawing
// ("^@BM%temp%name,parameters") into ordinary image texts that name the file
// extracted beside the converted drawing.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace torvane {

// Whether `content` begins as an image text ("^@BM"), bound or not: the only
// texts that RewriteImageText and RenameImageInText change.
inline bool MayNameImage(std::string_view content) {
    return content.starts_with("^@BM");
}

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

// A text that stands for a picture ("^@BM" name "," width "," height ...):
// where the picture goes and which file holds it.
struct ImageTextPlacement {
    std::string name;   // CP932, "%temp%" left out for a picture bound in the drawing
    bool bound = false; // the picture was carried inside the drawing
    double width = 0;   // millimetres on paper
    double height = 0;
};

// Nothing when the text is no picture text or gives no positive size.
std::optional<ImageTextPlacement> ParseImageText(std::string_view cp932);

// The last part of a picture's name (CP932): Jw_cad stores Windows paths
// ("c:\jww\photo.bmp").
std::string_view FileNamePart(std::string_view cp932);

} // namespace torvane
