// SPDX-License-Identifier: MIT
// The light rasteriser module: the renderer's own SVG read back and drawn
// with cairo alone, without an SVG library, a text layout engine or their
// start-up. It declines (nothing and no error) what it does not draw alike:
// pictures, fonts other than the IPA fonts or characters they lack, and
// anything the renderer does not write; SvgRaster.cpp then asks the full
// module.
#include "cli/SvgRaster.h"

#include "cli/modules/CairoCanvas.h"
#include "cli/modules/CairoSurfaces.h"
#include "cli/modules/IpaFontConfig.h"
#include "cli/modules/WrittenSvgReader.h"

namespace torvane::cli {
namespace {

// True when this module draws `svg` as the full one would.
bool DrawsAlike(std::string_view svg) {
    if (svg.find("<image") != std::string_view::npos)
        return false;
    ChooseFontConfiguration(svg);
    return NamedFontsCover(svg);
}

enum class Target { Pixels, PdfPage };

// Draws `svg` onto `surface`, a viewport of width × height; false when the
// SVG is not the renderer's own or cairo failed.
bool Draw(std::string_view svg, cairo_surface_t* surface, double width, double height,
          Target target) {
    Context context(cairo_create(surface));
    CairoCanvas canvas(context.get(), width, height,
                       target == Target::PdfPage ? TextAs::Text : TextAs::Outlines);
    if (!ReadWrittenSvg(svg, canvas) || cairo_status(context.get()) != CAIRO_STATUS_SUCCESS)
        return false;
    if (target == Target::PdfPage)
        cairo_show_page(context.get());
    return cairo_status(context.get()) == CAIRO_STATUS_SUCCESS;
}

std::optional<Raster> RasterizeSvg(std::string_view svg, int width, int height,
                                   std::string& error) {
    if (!IsDrawableSize(width, height, error) || !DrawsAlike(svg))
        return std::nullopt;
    std::optional<Raster> raster = ClearRaster(width, height, error);
    if (!raster)
        return std::nullopt;
    Surface surface = SurfaceOf(*raster);
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS ||
        !Draw(svg, surface.get(), width, height, Target::Pixels))
        return std::nullopt;
    cairo_surface_finish(surface.get());
    return raster;
}

std::optional<std::string> SvgToPdf(std::string_view svg, double widthMm, double heightMm,
                                    std::string&) {
    if (!DrawsAlike(svg))
        return std::nullopt;
    std::string bytes;
    Surface surface = PdfPage(bytes, widthMm, heightMm);
    if (!Draw(svg, surface.get(), widthMm * kPointsPerMm, heightMm * kPointsPerMm, Target::PdfPage))
        return std::nullopt;
    cairo_surface_finish(surface.get());
    if (cairo_surface_status(surface.get()) != CAIRO_STATUS_SUCCESS)
        return std::nullopt;
    return bytes;
}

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

constexpr OwnSvgRasterModule kCairoRaster{RasterizeForProgram, PdfForProgram};

} // namespace
} // namespace torvane::cli

extern "C" __attribute__((visibility("default"))) const torvane::cli::OwnSvgRasterModule*
TorvaneOwnSvgRaster() {
    return &torvane::cli::kCairoRaster;
}
