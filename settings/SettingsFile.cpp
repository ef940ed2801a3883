#include "settings/SettingsFile.h"

#include "settings/AtomicFile.h"
#include "settings/IniDocument.h"
#include "settings/UnitIni.h"
#include "text/Func_.h"

#include <array>
#include <cstdlib>
#include <string>
#include <vector>

namespace torvane {
namespace {

constexpr std::string_view kFileName = "torvane.ini";

struct IntegerKey {
    std::string_view section;
    std::string_view key;
    int32_t* field;
};

// The integer window values in file order.
std::vector<IntegerKey> GeometryKeys(WindowGeometry& g) {
    static constexpr std::array<std::string_view, kFileListColumnCount> kColumnKeys{
        "F1S0", "F1S1", "F1S2", "F1S3", "F1S4", "F1S5", "F1S6"};
    std::vector<IntegerKey> keys{
        {"Form", "F1_X", &g.F1_X}, {"Form", "F1_Y", &g.F1_Y}, {"Form", "F1_W", &g.F1_W},
        {"Form", "F1_H", &g.F1_H}, {"Form", "F3_X", &g.F3_X}, {"Form", "F3_Y", &g.F3_Y},
        {"Comp", "F1P1", &g.F1P1},
    };
    for (int i = 0; i < kFileListColumnCount; ++i) {
        keys.push_back({"Comp", kColumnKeys[i], &g.F1S[i]});
    }
    return keys;
}

// The integers of the settings record in file order, all in section "Set".
struct SettingsKey {
    std::string_view key;
    int32_t Settings::*field;
};
constexpr std::array<SettingsKey, 10> kSettingsKeys{{
    {"JVER", &Settings::JVER},
    {"ICONV", &Settings::ICONV},
    {"IDELE", &Settings::IDELE},
    {"ITYPE", &Settings::ITYPE},
    {"I_BMP", &Settings::I_BMP},
    {"I_JPG", &Settings::I_JPG},
    {"I_TIF", &Settings::I_TIF},
    {"IDOWN", &Settings::IDOWN},
    {"IDIZA", &Settings::IDIZA},
    {"IMONO", &Settings::IMONO},
}};

bool IsFilterIndex(int32_t index) {
    return index >= 0 && index <= 3;
}

// Replaces `field` by the number under `key` when the key has a value.
void ReadInteger(const IniDocument& ini, std::string_view section, std::string_view key,
                 int32_t& field) {
    std::string text;
    if (ReadIniValue(ini, section, key, text, kIniNumberCapacity)) {
        field = text::SafeStrToInt(text);
    }
}

void ReadText(const IniDocument& ini, std::string_view key, std::string& field) {
    std::string text;
    if (ReadIniValue(ini, "Set", key, text, kIniTextCapacity)) {
        field = std::move(text);
    }
}

bool BuildDocument(IniDocument& ini, const Settings& settings, WindowGeometry geometry) {
    for (const IntegerKey& k : GeometryKeys(geometry)) {
        if (!ini.set(k.section, k.key, std::to_string(*k.field))) {
            return false;
        }
    }
    int32_t filter = IsFilterIndex(geometry.FTYP) ? geometry.FTYP : -1;
    if (!ini.set("Set", "FLD1", geometry.FLD1) || !ini.set("Set", "FLD2", settings.FLD2) ||
        !ini.set("Set", "FNAM", settings.FNAM) || !ini.set("Set", "FTYP", std::to_string(filter))) {
        return false;
    }
    for (const SettingsKey& k : kSettingsKeys) {
        if (!ini.set("Set", k.key, std::to_string(settings.*k.field))) {
            return false;
        }
    }
    return true;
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

void LoadSettings(const std::filesystem::path& file, Settings& settings, WindowGeometry& geometry) {
    IniDocument ini;
    ini.load(file); // a missing or unreadable file leaves every value at its default

    for (const IntegerKey& k : GeometryKeys(geometry)) {
        ReadInteger(ini, k.section, k.key, *k.field);
    }

    settings = Settings{};
    ReadText(ini, "FLD1", geometry.FLD1);
    ReadText(ini, "FLD2", settings.FLD2);
    ReadText(ini, "FNAM", settings.FNAM);
    ReadInteger(ini, "Set", "FTYP", geometry.FTYP);

    for (const SettingsKey& k : kSettingsKeys) {
        ReadInteger(ini, "Set", k.key, settings.*k.field);
    }
    if (settings.JVER < 0 || settings.JVER > 3) {
        settings.JVER = 0;
    }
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
