// SPDX-License-Identifier: MIT
#include "images/ImageTools.h"

#include "files/SharedModule.h"
#include "images/BitmapCheck.h"

namespace torvane {

const ImageToolsModule* LoadImageTools() {
    // The looked-up symbol is cast to the entry-point type and called; it returns the module's
    // table of functions, or nullptr when the lookup fails.
    Result<void*> entry = LoadModuleEntryPoint(kImageToolsModuleFile, kImageToolsEntryPoint);
    return entry ? reinterpret_cast<ImageToolsEntryPoint>(*entry)() : nullptr;
}

bool LoadsAsBitmapOnDemand(const std::filesystem::path& path) {
    if (const ImageToolsModule* tools = LoadImageTools()) {
        ModuleFault fault;
        const bool loads = tools->loadsAsBitmap(path, fault);
        // Called right after each module call, so a fault the module reported through `fault` is
        // raised here before the result is used.
        ThrowModuleFault(fault);
        return loads;
    }
    // Without the module, the structural bitmap check decides instead of a full decode.
    return IsCompleteBitmapFile(path);
}

void OnDemandReencoder::reencode(const std::filesystem::path& path, Settings& settings,
                                 ImageReport& report) {
    // The module is tried only once per reencoder. unavailable_ latches a failure so later images
    // skip straight to the Kept record.
    if (!reencoder_ && !unavailable_) {
        tools_ = LoadImageTools();
        if (tools_ != nullptr) {
            ModuleFault fault;
            reencoder_ = tools_->startReencoder(fault);
            ThrowModuleFault(fault);
        }
        unavailable_ = !reencoder_;
    }
    if (reencoder_) {
        ModuleFault fault;
        tools_->reencode(*reencoder_, path, settings, report, fault);
        ThrowModuleFault(fault);
        return;
    }
    const std::string fileName = path.filename().string();
    // No report lookup is made here, so the file name stands in as the entry name.
    report.push_back({fileName, ImageAction::Kept, fileName,
                      messages::Message{messages::MessageId::ImageLibraryNotLoaded, {}}});
}

} // namespace torvane
