// SPDX-License-Identifier: MIT
// The window's preview pane settings, kept in a section of torvane.ini of
// their own ("[Preview]"), which releases without a preview ignore and the
// 28 fixed keys of the settings file leave alone.
#pragma once

#include <filesystem>

namespace torvane {

struct PreviewSettings {
    bool visible = true;
    int width = 0; // pixels; 0: the window chooses
};

// A missing file, section or key keeps the default of that value.
PreviewSettings LoadPreviewSettings(const std::filesystem::path& file);

// Adds or replaces the section in the file, keeping everything else in it;
// false (the file untouched) on any failure. Never throws.
bool SavePreviewSettings(const std::filesystem::path& file,
                         const PreviewSettings& preview) noexcept;

} // namespace torvane
