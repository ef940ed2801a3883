// SPDX-License-Identifier: MIT
// Loading and saving the settings file torvane.ini: window layout, search
// folder, file-type filter and the conversion settings record.
#pragma once

#include "messages/Message.h"
#include "settings/Settings.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace torvane {

// $XDG_CONFIG_HOME/torvane/torvane.ini, or ~/.config/torvane/torvane.ini when
// that variable is unset, empty or not an absolute path.
std::filesystem::path DefaultSettingsPath();

// Reads the settings file. The conversion settings are first reset to their
// defaults and then replaced by each key found. The window values keep what
// the caller passed in (its design values) unless their key is found with a
// non-empty value. Numbers are converted with SafeStrToInt, so a malformed one
// reads as 0; targetVersionIndex (JVER) is forced into the range of kTargetVersions, and the
// flags writeDxf and dxfPaperUnits (section "Target": Dxf, DxfPaperUnits) to 0 or 1, any other
// value reading as 0, which ReadSettingsFile reports. Without the section "Target" the version
// JVER is written, as older releases do. fileTypeFilter is stored as read: an index outside 0-3
// means that no filter item is selected. A missing or unreadable file is no error: everything
// keeps its default.
void LoadSettings(const std::filesystem::path& file, Settings& settings, WindowGeometry& geometry);

// What reading a settings file found, for a caller that reports it.
struct SettingsFileReport {
    enum class State {
        Loaded,   // the file was read
        Missing,  // there is no file: every value is its default
        Unusable, // the file exists but cannot be read or is no settings file
    };
    // A value outside its range, or no number at all, and the value used in its place.
    struct Adjusted {
        std::string key;
        std::string found;
        int32_t used = 0;
        bool number = true; // false: `found` is no number ("abc")
    };
    State state = State::Loaded;
    // Why Unusable: the system's reason or what does not parse.
    messages::Message reason{messages::MessageId::NotASettingsFile, {}};
    std::vector<Adjusted> adjusted;
};

// LoadSettings, saying what it found. An unusable file leaves every value at
// its default, like a missing one.
SettingsFileReport ReadSettingsFile(const std::filesystem::path& file, Settings& settings,
                                    WindowGeometry& geometry);

// Writes every key in its fixed order: the 28 keys of the sections "Form",
// "Comp" and "Set" that every release reads, then "Target" with the DXF
// choice; it replaces the file in one step, creating its folder when missing. fileTypeFilter is
// written as -1 when it is outside 0-3 (no filter item selected). On any failure the previous file
// is left untouched and the result is false; never throws and reports nothing, since the caller is
// closing.
bool SaveSettings(const std::filesystem::path& file, const Settings& settings,
                  const WindowGeometry& geometry) noexcept;

} // namespace torvane
