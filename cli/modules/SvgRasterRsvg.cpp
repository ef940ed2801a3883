// SPDX-License-Identifier: MIT
// The SVG rasteriser module: librsvg and cairo behind the entry point that
// SvgRaster.cpp looks up.
#include "cli/SvgRaster.h"

#include "cli/modules/CairoSurfaces.h"
#include "cli/modules/IpaFontConfig.h"

#include <librsvg/rsvg.h>

#include <memory>

namespace torvane::cli {
namespace {

// Releases the librsvg handle. An RsvgHandle is a GObject, so this drops the reference that
// rsvg_handle_new_from_data handed over.
struct GObjectRelease {
    void operator()(void* object) const { g_object_unref(object); }
};
using Handle = std::unique_ptr<RsvgHandle, GObjectRelease>;

// Parses the whole SVG into a handle. On failure the handle is empty and `error` holds librsvg's
// message, or "unknown error" when no GError came back. The GError is freed here, so callers only
// ever see the string.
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
    // The viewport starts at the origin and spans the whole target, so librsvg scales the document
    // into width × height: pixels for a raster, points for a PDF page.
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

// Valid means only that librsvg parses it. Nothing is drawn, and the temporary handle is released
// as soon as the comparison is made.
bool IsValidSvg(std::string_view svg, std::string& error) {
    return Parse(svg, error) != nullptr;
}

std::optional<Raster> RasterizeSvg(std::string_view svg, int width, int height,
                                   std::string& error) {
    if (!IsDrawableSize(width, height, error))
        return std::nullopt;
    // Parsing comes before the font choice and the allocation. A picture that cannot be parsed
    // therefore spends neither a raster nor the one-time configuration choice.
    Handle handle = Parse(svg, error);
    if (!handle)
        return std::nullopt;
    // Must come before the first drawing. Pango keeps the configuration it starts with, so only
    // the process's first call here has any effect.
    ChooseFontConfiguration(svg);
    std::optional<Raster> raster = ClearRaster(width, height, error);
    if (!raster)
        return std::nullopt;
    Surface surface = SurfaceOf(*raster);
    // Cairo reports an unusable surface through its status, not through a null pointer, so the
    // status is checked before a context is made on it.
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS) {
        error =
            "cannot draw a picture of " + std::to_string(width) + " x " + std::to_string(height);
        return std::nullopt;
    }
    {
        // The context lives in its own scope, so it is destroyed before cairo_surface_finish
        // completes the surface.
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
    {
        // Surface and context are destroyed at the end of this scope, before `bytes` is returned.
        Surface surface = PdfPage(bytes, widthMm, heightMm);
        Context context(cairo_create(surface.get()));
        // The page size arrives in millimetres, but cairo's PDF surface measures in points. Both
        // sides are converted with kPointsPerMm, so the viewport matches the page.
        if (!Draw(handle.get(), context.get(), widthMm * kPointsPerMm, heightMm * kPointsPerMm,
                  error))
            return std::nullopt;
        // show_page emits the page and finish completes the document. The status read afterwards
        // catches failures in writing the file, which Draw's success cannot reveal.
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

// The function table that the program receives from TorvaneSvgRaster. Its entries are in the order
// of SvgRasterModule's fields: raster, PDF, validity.
constexpr SvgRasterModule kRsvgRaster{RasterizeForProgram, PdfForProgram, IsValidForProgram};

} // namespace
} // namespace torvane::cli

// Exported with C linkage and default visibility, so the program can look it up by this unmangled
// name. It returns the address of a static table that lasts as long as the module is loaded.
extern "C" __attribute__((visibility("default"))) const torvane::cli::SvgRasterModule*
TorvaneSvgRaster() {
    return &torvane::cli::kRsvgRaster;
}
