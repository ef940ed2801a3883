// SPDX-License-Identifier: MIT
// The image-tools module: the Magick++ binding behind the entry point that
// ImageTools.cpp looks up.
#include "images/ImageLibrary.h"
#include "images/ImageReencoding.h"
#include "images/ImageTools.h"

namespace torvane {
namespace {

class MagickReencoder : public ImageReencoder {
public:
    // The result is not checked: when the start fails, current_ stays unloaded and ReencodeImage
    // keeps every file.
    MagickReencoder() { LoadImageLibrary(current_); }
    void reencode(const std::filesystem::path& path, Settings& settings,
                  ImageReport& report) override {
        ReencodeImage(path, settings, current_, report);
    }

private:
    // Kept across calls so the same CurrentImage serves every image this reencoder handles.
    CurrentImage current_;
};

std::unique_ptr<ImageReencoder> StartMagickReencoder(ModuleFault& fault) {
    // Each entry goes through CatchForProgram, so a failure inside the module reaches the caller
    // through `fault` rather than as an exception crossing the module boundary.
    return CatchForProgram<std::unique_ptr<ImageReencoder>>(
        fault, [] { return std::make_unique<MagickReencoder>(); });
}

bool LoadsAsBitmapThroughMagick(const std::filesystem::path& path, ModuleFault& fault) {
    return CatchForProgram<bool>(fault, [&] { return LoadsAsBitmap(path); });
}

void ReencodeThroughMagick(ImageReencoder& reencoder, const std::filesystem::path& path,
                           Settings& settings, ImageReport& report, ModuleFault& fault) {
    CatchForProgram<void>(fault, [&] { reencoder.reencode(path, settings, report); });
}

// The initialiser order must match the field order of ImageToolsModule.
constexpr ImageToolsModule kMagickTools{LoadsAsBitmapThroughMagick, StartMagickReencoder,
                                        ReencodeThroughMagick};

} // namespace
} // namespace torvane

// C linkage and default visibility export the function under its plain name, the one
// ImageTools.cpp looks up. It returns the address of a static table, valid while the module stays
// loaded.
extern "C" __attribute__((visibility("default"))) const torvane::ImageToolsModule*
TorvaneImageTools() {
    return &torvane::kMagickTools;
}
