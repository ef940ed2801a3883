// SPDX-License-Identifier: MIT
// Re-encoding of extracted images: a bitmap whose name records the format it
// had before it was bound into the drawing (plan_jpg.bmp was a JPEG) is
// loaded, optionally brought to another colour depth, and saved under its
// earlier name as a BMP or a JPEG, as the settings ask.
#pragma once

#include "images/DecodedImage.h"
#include "images/ImageReport.h"
#include "settings/Settings.h"

#include <cstdint>
#include <filesystem>
#include <optional>

namespace torvane {

// The image that the steps below load, convert and save: owned by whoever
// runs the conversions (the main window, or one command-line run) and kept
// from one re-encoding to the next until the next load replaces it.
struct CurrentImage {
    bool libraryLoaded = false;        // LoadImageLibrary succeeded; re-encoding needs it
    std::optional<DecodedImage> image; // none before the first load and after a failed one
};

// Starts the image library and empties `current`. False when the library
// cannot be started; `current` then stays unloaded and ReencodeImage leaves
// every file as it is.
bool LoadImageLibrary(CurrentImage& current);

// Releases the current image and marks the library unloaded for `current`.
void UnloadImageLibrary(CurrentImage& current);

// Bits per pixel of the colour-reduction setting colorDepthChange: 0 for 0 (no change);
// 1, 4, 8, 16, 24 for 1 to 5; 16 for any other value.
int ReductionBitsPerPixel(int32_t depthChange);

// Bits per pixel of the BMP colour mode bmpColorMode: 1, 4, 8, 16, 24, 32 for 1 to
// 6; 0 (keep the image's depth) for 0 and any other value.
int BmpBitsPerPixel(int32_t bmpColorMode);

// Makes the file the current image, releasing the previous one first. False
// when the file cannot be loaded; there is no current image then.
bool LoadCurrentImage(CurrentImage& current, const std::filesystem::path& path);

// LoadCurrentImage, then converts the image to the depth of `depthIndex`
// (0 to 4: 1, 4, 8, 16, 24 bits; any other index 16 bits) unless it has that
// depth already. `threshold` is the monochrome threshold (outside 0 to 255:
// 128). False only when the load fails; a failed conversion throws
// ImageConversionError.
bool LoadAndReduceImage(CurrentImage& current, const std::filesystem::path& path, int depthIndex,
                        bool dither, int threshold);

// Converts the current image to `bits` when above 0 and not its depth, then
// writes it as a Windows 3.x bitmap at its depth. False when there is no
// current image, `bits` is above 0 but no bitmap depth, or the file cannot
// be written. A failed conversion throws ImageConversionError.
bool SaveCurrentAsBmp(CurrentImage& current, const std::filesystem::path& path, int bits);

// Converts the current image to 24 bits unless it has that depth, then
// writes it as a JPEG of `quality` (0 to 100). False when there is no current
// image or the file cannot be written. A failed conversion throws
// ImageConversionError.
bool SaveCurrentAsJpeg(CurrentImage& current, const std::filesystem::path& path, int quality);

// Re-encodes the extracted image file at `path` by the settings reencodeImages
// leaves to it (imageFormat, bmpColorMode, jpegQuality, colorDepthChange, dither, monoThreshold,
// deleteExtracted):
// - a name without a format suffix ("_bmp", "_gif", "_png", "_jpg", "_jpe",
//   "_tif", "_jpeg", "_tiff" before the extension) is left alone;
// - otherwise `settings.imageFormat` 2, 3 or 5 becomes 4 in the record (only BMP
//   and JPEG are written, and the record says so from then on);
// - a file that cannot be loaded is deleted;
// - the image is saved in the same folder under the name without the
//   suffix: as BMP (imageFormat 1, or imageFormat 0 with "_bmp"), else as ".jpg";
// - with deleteExtracted, the extracted file is deleted once the save succeeded.
// Every step is recorded in `report`. Throws ImageConversionError when a
// colour conversion fails.
void ReencodeImage(const std::filesystem::path& path, Settings& settings, CurrentImage& current,
                   ImageReport& report);

} // namespace torvane
