// SPDX-License-Identifier: MIT
// SVG pictures turned into pixels and PDF pages through cairo, in modules
// loaded the first time a picture is drawn: the command line starts without
// them. The renderer's own SVG is drawn by the light module where it can,
// everything else by librsvg in the full one. Without the full module what
// the light one declines fails with the reason.
#pragma once

#include "cli/PixelMemory.h"
#include "files/ModuleFault.h"
#include "messages/Message.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace torvane::cli {

// Pixels of a picture, row by row, each 0xAARRGGBB.
using Pixels = std::vector<uint32_t, PixelAllocator<uint32_t>>;
struct Raster {
    int width = 0, height = 0;
    Pixels pixels;
};

// The largest picture drawn: enough for an A0 sheet at 600 dpi.
inline constexpr int kLargestRasterSide = 30000;
inline constexpr int64_t kLargestRasterPixels = 400'000'000;

// Loads the light module now (the full one when the light one is missing),
// on the calling thread, so that its libraries load while other work goes
// on; a module that cannot be loaded is reported by the functions below as
// before.
void LoadRasteriser();

// The height in pixels of a picture `width` pixels wide of a sheet of
// sheetWidth × sheetHeight, at least 1.
int HeightForWidth(int width, double sheetWidth, double sheetHeight);

// The picture scaled to fill width × height; nothing (and `error` says why)
// when the SVG does not parse or the size is out of range.
std::optional<Raster> RasterizeSvg(std::string_view svg, int width, int height,
                                   messages::Message& error);

// The raster as a PNG file's bytes (written by the program, PngEncoding.h).
std::optional<std::string> EncodePng(const Raster& raster, messages::Message& error);

// The picture as a one-page PDF of widthMm × heightMm.
std::optional<std::string> SvgToPdf(std::string_view svg, double widthMm, double heightMm,
                                    messages::Message& error);

// True when `svg` parses as an SVG document.
bool IsValidSvg(std::string_view svg, messages::Message& error);

// What the module offers: the functions above, drawn through librsvg, whose
// errors are the libraries' own texts. Each reports what it threw through
// `fault` (see ModuleFault.h).
struct SvgRasterModule {
    std::optional<Raster> (*rasterize)(std::string_view svg, int width, int height,
                                       std::string& error, ModuleFault& fault);
    std::optional<std::string> (*toPdf)(std::string_view svg, double widthMm, double heightMm,
                                        std::string& error, ModuleFault& fault);
    bool (*isValid)(std::string_view svg, std::string& error, ModuleFault& fault);
};
inline constexpr const char* kSvgRasterModuleFile = "torvane-svg-raster.so";
inline constexpr const char* kSvgRasterEntryPoint = "TorvaneSvgRaster";

// The light module: the renderer's own SVG drawn with cairo alone, which
// loads and starts in a fraction of the time. Where it does not draw a
// picture as the full module would (pictures, other fonts, characters the
// IPA fonts lack, SVG from elsewhere) it declines: nothing, with `error`
// left empty, and the full module draws it.
struct OwnSvgRasterModule {
    std::optional<Raster> (*rasterize)(std::string_view svg, int width, int height,
                                       std::string& error, ModuleFault& fault);
    std::optional<std::string> (*toPdf)(std::string_view svg, double widthMm, double heightMm,
                                        std::string& error, ModuleFault& fault);
};
inline constexpr const char* kOwnSvgRasterModuleFile = "torvane-own-svg-raster.so";
inline constexpr const char* kOwnSvgRasterEntryPoint = "TorvaneOwnSvgRaster";

} // namespace torvane::cli
