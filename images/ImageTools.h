// SPDX-License-Identifier: MIT
// The image library's work (decoding, the load test, re-encoding) through a
// module loaded the first time an image needs it: a drawing without images
// never loads the library and the many libraries behind it.
#pragma once

#include "files/ModuleFault.h"
#include "images/ImageReport.h"
#include "settings/Settings.h"

#include <filesystem>
#include <memory>

namespace torvane {

// Re-encodes extracted images one after the other, keeping the current image
// between them (see ReencodeImage in ImageReencoding.h).
class ImageReencoder {
public:
    virtual ~ImageReencoder() = default;
    virtual void reencode(const std::filesystem::path& path, Settings& settings,
                          ImageReport& report) = 0;
};

// What the module offers; its entry point returns one of these. Each function
// reports what it threw through `fault` (see ModuleFault.h).
struct ImageToolsModule {
    bool (*loadsAsBitmap)(const std::filesystem::path& path, ModuleFault& fault);
    // A re-encoder with the library started; one that keeps every image when
    // the library cannot be started.
    std::unique_ptr<ImageReencoder> (*startReencoder)(ModuleFault& fault);
    void (*reencode)(ImageReencoder& reencoder, const std::filesystem::path& path,
                     Settings& settings, ImageReport& report, ModuleFault& fault);
};

// The module's file name and entry point.
inline constexpr const char* kImageToolsModuleFile = "torvane-image-tools.so";
inline constexpr const char* kImageToolsEntryPoint = "TorvaneImageTools";
using ImageToolsEntryPoint = const ImageToolsModule* (*)();

// The module, loaded on the first call; nullptr when it cannot be loaded.
const ImageToolsModule* LoadImageTools();

// The load test of FinishOptions: the image library's decode, or the
// structural check of BitmapCheck.h when the module cannot be loaded.
bool LoadsAsBitmapOnDemand(const std::filesystem::path& path);

// Re-encodes through the module, started on the first image; without the
// module every image is kept, as when the library cannot be started.
class OnDemandReencoder {
public:
    void reencode(const std::filesystem::path& path, Settings& settings, ImageReport& report);

private:
    const ImageToolsModule* tools_ = nullptr;
    std::unique_ptr<ImageReencoder> reencoder_;
    bool unavailable_ = false;
};

} // namespace torvane
