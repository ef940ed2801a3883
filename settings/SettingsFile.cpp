// SPDX-License-Identifier: MIT
#include "settings/SettingsFile.h"

#include "document/FormatVersion.h"
#include "files/AtomicFile.h"
#include "settings/IniDocument.h"
#include "settings/IniValues.h"
#include "text/Numbers.h"

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <variant>

namespace torvane {
namespace {

constexpr std::string_view kFileName = "torvane.ini";

// Where one key's value lives: an integer or a text of the settings record
// or of the window values.
using IntegerField = std::variant<int32_t Settings::*, int32_t WindowGeometry::*>;
using TextField = std::variant<std::string Settings::*, std::string WindowGeometry::*>;

struct Key {
    std::string_view section;
    std::string_view name;
    std::variant<IntegerField, TextField, int> field; // int: index into the column widths
    // For a key whose value must be 0 to choices - 1 (an index of
    // kTargetVersions, a flag): any other reads as 0, and the report says so.
    // 0 for a key that takes any number or text.
    size_t choices = 0;
};

// Every key of the settings file, in the order the file is written: the 28
// keys that every release reads, then the sections that later ones added
// (older releases ignore them, and leave them out when they write the file).
constexpr std::array<Key, 30> kKeys{{
    {"Form", "F1_X", IntegerField{&WindowGeometry::mainLeft}},
    {"Form", "F1_Y", IntegerField{&WindowGeometry::mainTop}},
    {"Form", "F1_W", IntegerField{&WindowGeometry::mainWidth}},
    {"Form", "F1_H", IntegerField{&WindowGeometry::mainHeight}},
    {"Form", "F3_X", IntegerField{&WindowGeometry::settingsDialogLeft}},
    {"Form", "F3_Y", IntegerField{&WindowGeometry::settingsDialogTop}},
    {"Comp", "F1P1", IntegerField{&WindowGeometry::treePaneWidth}},
    {"Comp", "F1S0", 0},
    {"Comp", "F1S1", 1},
    {"Comp", "F1S2", 2},
    {"Comp", "F1S3", 3},
    {"Comp", "F1S4", 4},
    {"Comp", "F1S5", 5},
    {"Comp", "F1S6", 6},
    {"Set", "FLD1", TextField{&WindowGeometry::searchFolder}},
    {"Set", "FLD2", TextField{&Settings::destinationFolder}},
    {"Set", "FNAM", TextField{&Settings::fileName}},
    {"Set", "FTYP", IntegerField{&WindowGeometry::fileTypeFilter}},
    {"Set", "JVER", IntegerField{&Settings::targetVersionIndex}, kTargetVersions.size()},
    {"Set", "ICONV", IntegerField{&Settings::reencodeImages}},
    {"Set", "IDELE", IntegerField{&Settings::deleteExtracted}},
    {"Set", "ITYPE", IntegerField{&Settings::imageFormat}},
    {"Set", "I_BMP", IntegerField{&Settings::bmpColorMode}},
    {"Set", "I_JPG", IntegerField{&Settings::jpegQuality}},
    {"Set", "I_TIF", IntegerField{&Settings::tiffCompression}},
    {"Set", "IDOWN", IntegerField{&Settings::colorDepthChange}},
    {"Set", "IDIZA", IntegerField{&Settings::dither}},
    {"Set", "IMONO", IntegerField{&Settings::monoThreshold}},
    // DXF in place of the version JVER, which keeps the last version chosen.
    {"Target", "Dxf", IntegerField{&Settings::writeDxf}, 2},
    {"Target", "DxfPaperUnits", IntegerField{&Settings::dxfPaperUnits}, 2},
}};

// The two records that the keys point into.
struct Values {
    Settings& settings;
    WindowGeometry& geometry;

    template <class T> T& operator[](T Settings::*field) { return settings.*field; }
    template <class T> T& operator[](T WindowGeometry::*field) { return geometry.*field; }
};

int32_t& IntegerOf(const Key& key, Values values) {
    if (const int* column = std::get_if<int>(&key.field)) {
        return values.geometry.columnWidths[*column];
    }
    return std::visit([&](auto field) -> int32_t& { return values[field]; },
                      std::get<IntegerField>(key.field));
}

std::string* TextOf(const Key& key, Values values) {
    const TextField* field = std::get_if<TextField>(&key.field);
    if (!field) {
        return nullptr;
    }
    return std::visit([&](auto f) { return &values[f]; }, *field);
}

bool IsFilterIndex(int32_t index) {
    return index >= 0 && index < kFileTypeFilterCount;
}

// Replaces the key's value by the one in the file when the file has one.
void ReadKey(const IniDocument& ini, const Key& key, Values values) {
    std::string text;
    if (std::string* field = TextOf(key, values)) {
        if (ReadIniValue(ini, key.section, key.name, text, kIniTextCapacity)) {
            *field = std::move(text);
        }
    } else if (ReadIniValue(ini, key.section, key.name, text, kIniNumberCapacity)) {
        IntegerOf(key, values) = text::SafeStrToInt(text);
    }
}

bool BuildDocument(IniDocument& ini, Settings settings, WindowGeometry geometry) {
    if (!IsFilterIndex(geometry.fileTypeFilter)) {
        geometry.fileTypeFilter = -1;
    }
    const Values values{settings, geometry};
    for (const Key& key : kKeys) {
        const std::string* text = TextOf(key, values);
        const std::string value = text ? *text : std::to_string(IntegerOf(key, values));
        if (!ini.set(key.section, key.name, value)) {
            return false;
        }
    }
    return true;
}

// The value found when it is none of the key's choices: out of range, too
// large for any number, or no number at all ("abc" would otherwise read as
// 0, the first choice, without a word). An absent or empty value is no finding.
std::optional<SettingsFileReport::Adjusted> AdjustedChoice(const IniDocument& ini, const Key& key) {
    std::string text;
    if (!ReadIniValue(ini, key.section, key.name, text, kIniNumberCapacity))
        return std::nullopt;
    const std::optional<int32_t> value = text::StrToInt(text);
    if (value && *value >= 0 && static_cast<size_t>(*value) < key.choices)
        return std::nullopt;
    return SettingsFileReport::Adjusted{std::string(key.name), ini.value(key.section, key.name), 0,
                                        text::IsIntegerText(text)};
}

} // namespace

std::filesystem::path DefaultSettingsPath() {
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    std::filesystem::path base;
    if (xdg && *xdg && std::filesystem::path(xdg).is_absolute()) {
        base = xdg;
    } else {
        base = std::filesystem::path(HomeFolder()) / ".config";
    }
    return base / "torvane" / kFileName;
}

SettingsFileReport ReadSettingsFile(const std::filesystem::path& file, Settings& settings,
                                    WindowGeometry& geometry) {
    SettingsFileReport report;
    IniDocument ini;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        report.state = SettingsFileReport::State::Missing;
    } else if (!ini.load(file, &report.reason)) {
        report.state = SettingsFileReport::State::Unusable;
    }

    settings = Settings{};
    for (const Key& key : kKeys) {
        ReadKey(ini, key, Values{settings, geometry});
    }
    for (const Key& key : kKeys) {
        if (key.choices == 0)
            continue;
        if (std::optional<SettingsFileReport::Adjusted> adjusted = AdjustedChoice(ini, key)) {
            IntegerOf(key, Values{settings, geometry}) = adjusted->used;
            report.adjusted.push_back(std::move(*adjusted));
        }
    }
    return report;
}

void LoadSettings(const std::filesystem::path& file, Settings& settings, WindowGeometry& geometry) {
    ReadSettingsFile(file, settings, geometry); // a missing or unusable file gives the defaults
}

bool SaveSettings(const std::filesystem::path& file, const Settings& settings,
                  const WindowGeometry& geometry) noexcept {
    try {
        IniDocument ini;
        std::string text;
        return BuildDocument(ini, settings, geometry) && ini.text(text) &&
               WriteFileAtomically(file, text);
    } catch (...) {
        return false;
    }
}

} // namespace torvane
