// SPDX-License-Identifier: MIT
#include "cli/SvgRaster.h"

#include "cli/PngEncoding.h"

#include "files/SharedModule.h"

#include <algorithm>
#include <cmath>

namespace torvane::cli {
namespace {

using messages::Message;
using messages::MessageId;

// The module, loaded on the first call; nullptr (and `error` says why) when
// it cannot be loaded.
const SvgRasterModule* Rasteriser(Message& error) {
    using EntryPoint = const SvgRasterModule* (*)();
    Result<void*> entry = LoadModuleEntryPoint(kSvgRasterModuleFile, kSvgRasterEntryPoint);
    if (!entry) {
        error = {MessageId::RasteriserMissing, {entry.error()}};
        return nullptr;
    }
    return reinterpret_cast<EntryPoint>(*entry)();
}

// Calls a function of the module, which words its errors itself, and throws
// again what it threw.
template <class Call> auto CallModule(Message& error, Call&& call) {
    ModuleFault fault;
    std::string text;
    auto result = call(text, fault);
    ThrowModuleFault(fault);
    if (!text.empty())
        error = {MessageId::LibraryText, {std::move(text)}};
    return result;
}

} // namespace

void LoadRasteriser() {
    Message ignored{MessageId::EmptyPicture, {}};
    Rasteriser(ignored);
}

int HeightForWidth(int width, double sheetWidth, double sheetHeight) {
    const double height = width * sheetHeight / std::max(sheetWidth, 1e-9);
    return static_cast<int>(std::clamp(std::lround(height), 1L, long(kLargestRasterSide) + 1));
}

bool IsValidSvg(std::string_view svg, Message& error) {
    const SvgRasterModule* module = Rasteriser(error);
    return module != nullptr && CallModule(error, [&](std::string& text, ModuleFault& fault) {
               return module->isValid(svg, text, fault);
           });
}

std::optional<Raster> RasterizeSvg(std::string_view svg, int width, int height, Message& error) {
    const SvgRasterModule* module = Rasteriser(error);
    if (module == nullptr)
        return std::nullopt;
    return CallModule(error, [&](std::string& text, ModuleFault& fault) {
        return module->rasterize(svg, width, height, text, fault);
    });
}

std::optional<std::string> EncodePng(const Raster& raster, Message& error) {
    if (raster.width < 1 || raster.height < 1 ||
        raster.pixels.size() != size_t(raster.width) * size_t(raster.height)) {
        error = {MessageId::EmptyPicture, {}};
        return std::nullopt;
    }
    return PngOf(raster);
}

std::optional<std::string> SvgToPdf(std::string_view svg, double widthMm, double heightMm,
                                    Message& error) {
    const SvgRasterModule* module = Rasteriser(error);
    if (module == nullptr)
        return std::nullopt;
    return CallModule(error, [&](std::string& text, ModuleFault& fault) {
        return module->toPdf(svg, widthMm, heightMm, text, fault);
    });
}

} // namespace torvane::cli
