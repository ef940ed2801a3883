// SPDX-License-Identifier: MIT
#include "images/ImageTools.h"

#include "files/SharedModule.h"
#include "images/BitmapCheck.h"

namespace torvane {

const ImageToolsModule* LoadImageTools() {
    std::string error;
    void* entry = LoadModuleEntryPoint(kImageToolsModuleFile, kImageToolsEntryPoint, error);
    return entry != nullptr ? reinterpret_cast<ImageToolsEntryPoint>(entry)() : nullptr;
}

bool LoadsAsBitmapOnDemand(const std::filesystem::path& path) {
    if (const ImageToolsModule* tools = LoadImageTools())
        return tools->loadsAsBitmap(path);
    return IsCompleteBitmapFile(path);
}

void OnDemandReencoder::reencode(const std::filesystem::path& path, Settings& settings,
                                 ImageReport& report) {
    if (!reencoder_ && !unavailable_) {
        const ImageToolsModule* tools = LoadImageTools();
        if (tools != nullptr)
            reencoder_ = tools->startReencoder();
        unavailable_ = !reencoder_;
    }
    if (reencoder_) {
        reencoder_->reencode(path, settings, report);
        return;
    }
    const std::string fileName = path.filename().string();
    report.push_back({fileName, "kept", fileName, "image library not loaded"});
}

} // namespace torvane
