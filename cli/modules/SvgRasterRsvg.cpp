// SPDX-License-Identifier: MIT
// The SVG rasteriser module: librsvg and cairo behind the entry point that
// SvgRaster.cpp looks up.
#include "cli/SvgRaster.h"

#include "cli/modules/IpaFontConfig.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <librsvg/rsvg.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <new>

namespace torvane::cli {
namespace {

constexpr double kPointsPerMm = 72 / 25.4;

struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
struct SurfaceRelease {
    void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
struct ContextRelease {
    void operator()(cairo_t* c) const { cairo_destroy(c); }
};
using Handle = std::unique_ptr<RsvgHandle, GObjectRelease>;
using Surface = std::unique_ptr<cairo_surface_t, SurfaceRelease>;
using Context = std::unique_ptr<cairo_t, ContextRelease>;

Handle Parse(std::string_view svg, std::string& error) {
    GError* failure = nullptr;
    RsvgHandle* handle = rsvg_handle_new_from_data(reinterpret_cast<const guint8*>(svg.data()),
                                                   svg.size(), &failure);
    if (!handle) {
        error = std::string("not a valid SVG picture: ") +
                (failure ? failure->message : "unknown error");
        if (failure)
            g_error_free(failure);
    }
    return Handle(handle);
}

bool Draw(RsvgHandle* handle, cairo_t* context, double width, double height, std::string& error) {
    const RsvgRectangle viewport{0, 0, width, height};
    GError* failure = nullptr;
    if (!rsvg_handle_render_document(handle, context, &viewport, &failure)) {
        error = std::string("cannot draw the picture: ") +
                (failure ? failure->message : "unknown error");
        if (failure)
            g_error_free(failure);
        return false;
    }
    return true;
}

cairo_status_t AppendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
    return CAIRO_STATUS_SUCCESS;
}

bool IsValidSvg(std::string_view svg, std::string& error) {
    return Parse(svg, error) != nullptr;
}

std::optional<Raster> RasterizeSvg(std::string_view svg, int width, int height,
                                   std::string& error) {
    if (width < 1 || height < 1 || width > kLargestRasterSide || height > kLargestRasterSide ||
        int64_t(width) * height > kLargestRasterPixels) {
        error = "picture size " + std::to_string(width) + " x " + std::to_string(height) +
                " is out of range";
        return std::nullopt;
    }
    Handle handle = Parse(svg, error);
    if (!handle)
        return std::nullopt;
    ChooseFontConfiguration(svg);
    // Drawn straight into the raster's memory: cairo's ARGB32 rows are the
    // raster's rows when the stride is four bytes a pixel.
    Raster raster{width, height, {}};
    try {
        raster.pixels = Pixels(size_t(width) * height);
    } catch (const std::bad_alloc&) {
        error = "not enough memory for a picture of " + std::to_string(width) + " x " +
                std::to_string(height);
        return std::nullopt;
    }
    Surface surface(
        cairo_image_surface_create_for_data(reinterpret_cast<unsigned char*>(raster.pixels.data()),
                                            CAIRO_FORMAT_ARGB32, width, height, width * 4));
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error =
            "cannot draw a picture of " + std::to_string(width) + " x " + std::to_string(height);
        return std::nullopt;
    }
    {
        Context context(cairo_create(surface.get()));
        if (!Draw(handle.get(), context.get(), width, height, error))
            return std::nullopt;
    }
    cairo_surface_finish(surface.get());
    return raster;
}

std::optional<std::string> SvgToPdf(std::string_view svg, double widthMm, double heightMm,
                                    std::string& error) {
    Handle handle = Parse(svg, error);
    if (!handle)
        return std::nullopt;
    ChooseFontConfiguration(svg);
    std::string bytes;
    const double width = widthMm * kPointsPerMm, height = heightMm * kPointsPerMm;
    {
        Surface surface(cairo_pdf_surface_create_for_stream(AppendBytes, &bytes, width, height));
        Context context(cairo_create(surface.get()));
        if (!Draw(handle.get(), context.get(), width, height, error))
            return std::nullopt;
        cairo_show_page(context.get());
        cairo_surface_finish(surface.get());
        if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
            error = "cannot write the PDF page";
            return std::nullopt;
        }
    }
    return bytes;
}

// The module's functions as the program calls them: nothing they throw
// leaves the module.
std::optional<Raster> RasterizeForProgram(std::string_view svg, int width, int height,
                                          std::string& error, ModuleFault& fault) {
    return CatchForProgram<std::optional<Raster>>(
        fault, [&] { return RasterizeSvg(svg, width, height, error); });
}

std::optional<std::string> PdfForProgram(std::string_view svg, double widthMm, double heightMm,
                                         std::string& error, ModuleFault& fault) {
    return CatchForProgram<std::optional<std::string>>(
        fault, [&] { return SvgToPdf(svg, widthMm, heightMm, error); });
}

bool IsValidForProgram(std::string_view svg, std::string& error, ModuleFault& fault) {
    return CatchForProgram<bool>(fault, [&] { return IsValidSvg(svg, error); });
}

constexpr SvgRasterModule kRsvgRaster{RasterizeForProgram, PdfForProgram, IsValidForProgram};

} // namespace
} // namespace torvane::cli

extern "C" __attribute__((visibility("default"))) const torvane::cli::SvgRasterModule*
TorvaneSvgRaster() {
    return &torvane::cli::kRsvgRaster;
}
