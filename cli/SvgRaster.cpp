// SPDX-License-Identifier: MIT
#include "cli/SvgRaster.h"

#include "cli/PngEncoding.h"

#include "files/SharedModule.h"

#include <algorithm>
#include <cmath>
#include <utility>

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

// The light module, loaded on the first call; nullptr when it cannot be
// loaded, and the full one draws everything.
const OwnSvgRasterModule* OwnRasteriser() {
    using EntryPoint = const OwnSvgRasterModule* (*)();
    Result<void*> entry = LoadModuleEntryPoint(kOwnSvgRasterModuleFile, kOwnSvgRasterEntryPoint);
    return entry ? reinterpret_cast<EntryPoint>(*entry)() : nullptr;
}

// Calls a function of a module, which words its errors itself, and throws
// again what it threw. `declined` (when given) tells whether it gave neither
// a result nor an error.
template <class Call> auto CallModule(Message& error, Call&& call, bool* declined = nullptr) {
    ModuleFault fault;
    std::string text;
    auto result = call(text, fault);
    ThrowModuleFault(fault);
    if (declined)
        *declined = !result && text.empty();
    if (!text.empty())
        error = {MessageId::LibraryText, {std::move(text)}};
    return result;
}

// The light module's answer to `call`, or nothing (and `declined` set) when
// it is missing or leaves the picture to the full module.
template <class Call> auto CallOwnModule(Message& error, bool& declined, Call&& call) {
    const OwnSvgRasterModule* module = OwnRasteriser();
    using Answer =
        decltype(call(*module, std::declval<std::string&>(), std::declval<ModuleFault&>()));
    declined = true;
    if (module == nullptr)
        return Answer{};
    return CallModule(
        error, [&](std::string& text, ModuleFault& fault) { return call(*module, text, fault); },
        &declined);
}

} // namespace

void LoadRasteriser() {
    if (OwnRasteriser() != nullptr)
        return;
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
    bool declined = false;
    std::optional<Raster> raster = CallOwnModule(
        error, declined, [&](const OwnSvgRasterModule& own, std::string& text, ModuleFault& fault) {
            return own.rasterize(svg, width, height, text, fault);
        });
    if (!declined)
        return raster;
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
    bool declined = false;
    std::optional<std::string> pdf = CallOwnModule(
        error, declined, [&](const OwnSvgRasterModule& own, std::string& text, ModuleFault& fault) {
            return own.toPdf(svg, widthMm, heightMm, text, fault);
        });
    if (!declined)
        return pdf;
    const SvgRasterModule* module = Rasteriser(error);
    if (module == nullptr)
        return std::nullopt;
    return CallModule(error, [&](std::string& text, ModuleFault& fault) {
        return module->toPdf(svg, widthMm, heightMm, text, fault);
    });
}

} // namespace torvane::cli
