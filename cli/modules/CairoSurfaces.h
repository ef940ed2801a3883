// SPDX-License-Identifier: MIT
// What both rasteriser modules draw into: the program's raster as a cairo
// image surface, or a PDF page streamed into a string, and the owners of
// cairo's objects.
#pragma once

#include "cli/SvgRaster.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <memory>
#include <new>
#include <optional>
#include <string>

namespace torvane::cli {

struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

inline constexpr double kPointsPerMm = 72 / 25.4;

// True when a picture of width × height may be drawn; otherwise `error`
// says why.
inline bool IsDrawableSize(int width, int height, std::string& error) {
    if (width < 1 || height < 1 || width > kLargestRasterSide || height > kLargestRasterSide ||
        int64_t(width) * height > kLargestRasterPixels) {
        error = "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                " is out of range";
        return false;
    }
    return true;
}

// A raster of width × height, all pixels clear; nothing (and `error` says
// why) when the memory is not there.
inline std::optional<Raster> ClearRaster(int width, int height, std::string& error) {
    Raster raster{width, height, {}};
    try {
        raster.pixels = Pixels(size_t(width) * height);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for a picture of " + std::to_string(width) + " x " +
                std::to_string(height);
        return std::nullopt;
    }
    return raster;
}

// The raster as a surface drawn straight into its memory: cairo's ARGB32
// rows are the raster's rows when the stride is four bytes a pixel.
inline Surface SurfaceOf(Raster& raster) {
    return Surface(cairo_image_surface_create_for_data(
        reinterpret_cast<unsigned char*>(raster.pixels.data()), CAIRO_FORMAT_ARGB32, raster.width,
        raster.height, raster.width * 4));
}

// A PDF page of widthMm × heightMm whose file is appended to `bytes`.
inline Surface PdfPage(std::string& bytes, double widthMm, double heightMm) {
    const auto append = [](void* closure, const unsigned char* data,
                           unsigned int length) -> cairo_status_t {
        static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
        return CAIRO_STATUS_SUCCESS;
    };
    return Surface(cairo_pdf_surface_create_for_stream(append, &bytes, widthMm * kPointsPerMm,
                                                       heightMm * kPointsPerMm));
}

} // namespace torvane::cli
