// SPDX-License-Identifier: MIT
#include "cli/SvgRaster.h"

#include "cli/PngEncoding.h"

#include "files/SharedModule.h"

#include <algorithm>
#include <cmath>

namespace torvane::cli {
namespace {

// The module, loaded on the first call; nullptr (and `error` says why) when
// it cannot be loaded.
const SvgRasterModule* Rasteriser(std::string& error) {
    using EntryPoint = const SvgRasterModule* (*)();
    std::string reason;
    void* entry = LoadModuleEntryPoint(kSvgRasterModuleFile, kSvgRasterEntryPoint, reason);
    if (entry == nullptr) {
        error = "the SVG rasteriser cannot be loaded: " + reason;
        return nullptr;
    }
    return reinterpret_cast<EntryPoint>(entry)();
}

// Calls a function of the module and throws again what it threw.
template <class Call> auto CallModule(Call&& call) {
    ModuleFault fault;
    auto result = call(fault);
    ThrowModuleFault(fault);
    return result;
}

} // namespace

int HeightForWidth(int width, double sheetWidth, double sheetHeight) {
    const double height = width * sheetHeight / std::max(sheetWidth, 1e-9);
    return static_cast<int>(std::clamp(std::lround(height), 1L, long(kLargestRasterSide) + 1));
}

bool IsValidSvg(std::string_view svg, std::string& error) {
    const SvgRasterModule* module = Rasteriser(error);
    return module != nullptr &&
           CallModule([&](ModuleFault& fault) { return module->isValid(svg, error, fault); });
}

std::optional<Raster> RasterizeSvg(std::string_view svg, int width, int height,
                                   std::string& error) {
    const SvgRasterModule* module = Rasteriser(error);
    if (module == nullptr)
        return std::nullopt;
    return CallModule(
        [&](ModuleFault& fault) { return module->rasterize(svg, width, height, error, fault); });
}

std::optional<std::string> EncodePng(const Raster& raster, std::string& error) {
    if (raster.width < 1 || raster.height < 1 ||
        raster.pixels.size() != size_t(raster.width) * size_t(raster.height)) {
        error = "cannot encode an empty picture";
        return std::nullopt;
    }
    return PngOf(raster);
}

std::optional<std::string> SvgToPdf(std::string_view svg, double widthMm, double heightMm,
                                    std::string& error) {
    const SvgRasterModule* module = Rasteriser(error);
    if (module == nullptr)
        return std::nullopt;
    return CallModule(
        [&](ModuleFault& fault) { return module->toPdf(svg, widthMm, heightMm, error, fault); });
}

} // namespace torvane::cli
