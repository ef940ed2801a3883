// SPDX-License-Identifier: MIT
#include "settings/PreviewSettings.h"

#include "files/AtomicFile.h"
#include "settings/IniDocument.h"
#include "text/Numbers.h"

#include <string>

namespace torvane {
namespace {

constexpr const char* kSection = "Preview";
constexpr const char* kVisibleKey = "Visible";
constexpr const char* kWidthKey = "Width";
// Widths at or below 0 or above this are ignored on load.
constexpr int kWidestPane = 10000;

} // namespace

// An absent or unreadable file keeps the defaults; a missing Visible key leaves `visible`
// unchanged, and a width of 0 or 20000 keeps the default.
PreviewSettings LoadPreviewSettings(const std::filesystem::path& file) {
    PreviewSettings preview;
    IniDocument ini;
    if (!ini.load(file))
        return preview;
    const std::string visible = ini.value(kSection, kVisibleKey);
    if (!visible.empty())
        preview.visible = text::SafeStrToInt(visible) != 0;
    const int width = text::SafeStrToInt(ini.value(kSection, kWidthKey));
    if (width > 0 && width <= kWidestPane)
        preview.width = width;
    return preview;
}

bool SavePreviewSettings(const std::filesystem::path& file,
                         const PreviewSettings& preview) noexcept {
    try {
        IniDocument ini;
        std::error_code ec;
        // A missing file starts an empty document, but an existing one that fails to load aborts
        // the save; both keys are then written, visibility as "1" or "0".
        if (std::filesystem::exists(file, ec) && !ini.load(file))
            return false; // a file that cannot be read back is not overwritten
        std::string text;
        return ini.set(kSection, kVisibleKey, preview.visible ? "1" : "0") &&
               ini.set(kSection, kWidthKey, std::to_string(preview.width)) && ini.text(text) &&
               WriteFileAtomically(file, text);
    } catch (...) {
        return false;
    }
}

} // namespace torvane
