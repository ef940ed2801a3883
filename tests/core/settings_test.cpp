#include "settings/IniDocument.h"
#include "settings/SettingsFile.h"
#include "settings/UnitIni.h"
#include "settings/UnitVal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>

namespace torvane {
namespace {

namespace fs = std::filesystem;

class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder_ = fs::temp_directory_path() /
                  ("torvane_settings_" + std::to_string(::getpid()) + "_" + info->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / "torvane.ini";
    }
    void TearDown() override { fs::remove_all(folder_); }

    void WriteText(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    size_t EntryCount(const fs::path& path) {
        return static_cast<size_t>(std::distance(fs::directory_iterator(path), {}));
    }

    fs::path folder_;
    fs::path file_;
};

void ExpectDefaultSettings(const Settings& s) {
    EXPECT_EQ(s.FLD2, "");
    EXPECT_EQ(s.FNAM, "");
    EXPECT_EQ(s.JVER, 0);
    EXPECT_EQ(s.ICONV, 0);
    EXPECT_EQ(s.IDELE, 0);
    EXPECT_EQ(s.ITYPE, 0);
    EXPECT_EQ(s.I_BMP, 5);
    EXPECT_EQ(s.I_JPG, 75);
    EXPECT_EQ(s.I_TIF, 0);
    EXPECT_EQ(s.IDOWN, 0);
    EXPECT_EQ(s.IDIZA, 0);
    EXPECT_EQ(s.IMONO, 128);
}

Settings ChangedSettings() {
    Settings s;
    s.FLD2 = "/out/";
    s.FNAM = "x";
    s.JVER = 3;
    s.ICONV = 1;
    s.IDELE = 1;
    s.ITYPE = 4;
    s.I_BMP = 2;
    s.I_JPG = 40;
    s.I_TIF = 6;
    s.IDOWN = 5;
    s.IDIZA = 1;
    s.IMONO = 200;
    return s;
}

TEST_F(SettingsFileTest, NoFileResetsSettingsAndKeepsCallersWindowValues) {
    Settings settings = ChangedSettings();
    WindowGeometry geometry;
    geometry.F1_X = 11;
    geometry.F1S[6] = 99;
    geometry.FLD1 = "/design/";
    geometry.FTYP = 2;

    LoadSettings(file_, settings, geometry);

    ExpectDefaultSettings(settings);
    EXPECT_EQ(geometry.F1_X, 11);
    EXPECT_EQ(geometry.F1S[6], 99);
    EXPECT_EQ(geometry.FLD1, "/design/");
    EXPECT_EQ(geometry.FTYP, 2);
}

TEST(WindowGeometryDefaults, AreTheDesignValues) {
    WindowGeometry g;
    EXPECT_EQ(g.F1_X, 192);
    EXPECT_EQ(g.F1_Y, 107);
    EXPECT_EQ(g.F1_W, 696);
    EXPECT_EQ(g.F1_H, 478);
    EXPECT_EQ(g.F3_X, 189);
    EXPECT_EQ(g.F3_Y, 99);
    EXPECT_EQ(g.F1P1, 160);
    for (int32_t width : g.F1S) {
        EXPECT_EQ(width, 64);
    }
    EXPECT_EQ(g.FLD1, HomeFolder());
    EXPECT_EQ(g.FLD1.back(), '/');
    EXPECT_EQ(g.FTYP, 1);
}

TEST_F(SettingsFileTest, SaveWritesAll28KeysInFileOrder) {
    ASSERT_TRUE(SaveSettings(file_, Settings{}, WindowGeometry{}));

    const std::string expected = "[Form]\n"
                                 "F1_X=192\nF1_Y=107\nF1_W=696\nF1_H=478\nF3_X=189\nF3_Y=99\n"
                                 "\n\n[Comp]\n"
                                 "F1P1=160\nF1S0=64\nF1S1=64\nF1S2=64\nF1S3=64\nF1S4=64\n"
                                 "F1S5=64\nF1S6=64\n"
                                 "\n\n[Set]\n"
                                 "FLD1=" +
                                 HomeFolder() +
                                 "\nFLD2=\nFNAM=\nFTYP=1\nJVER=0\nICONV=0\nIDELE=0\nITYPE=0\n"
                                 "I_BMP=5\nI_JPG=75\nI_TIF=0\nIDOWN=0\nIDIZA=0\nIMONO=128\n";
    EXPECT_EQ(ReadText(file_), expected);
}

TEST_F(SettingsFileTest, SaveWritesNegativeNumbersWithMinusSign) {
    WindowGeometry geometry;
    geometry.F1_X = -8;
    ASSERT_TRUE(SaveSettings(file_, Settings{}, geometry));
    EXPECT_NE(ReadText(file_).find("\nF1_X=-8\n"), std::string::npos);
}

TEST_F(SettingsFileTest, SaveThenLoadRestoresEveryValue) {
    const Settings saved = ChangedSettings();
    WindowGeometry geometry;
    geometry.F1_X = 1;
    geometry.F1_Y = 2;
    geometry.F1_W = 3;
    geometry.F1_H = 4;
    geometry.F3_X = 5;
    geometry.F3_Y = 6;
    geometry.F1P1 = 7;
    geometry.F1S = {10, 11, 12, 13, 14, 15, 16};
    geometry.FLD1 = "/search/";
    geometry.FTYP = 3;
    ASSERT_TRUE(SaveSettings(file_, saved, geometry));

    Settings loaded;
    WindowGeometry restored;
    LoadSettings(file_, loaded, restored);

    EXPECT_EQ(loaded.FLD2, saved.FLD2);
    EXPECT_EQ(loaded.FNAM, saved.FNAM);
    EXPECT_EQ(loaded.JVER, saved.JVER);
    EXPECT_EQ(loaded.ICONV, saved.ICONV);
    EXPECT_EQ(loaded.IDELE, saved.IDELE);
    EXPECT_EQ(loaded.ITYPE, saved.ITYPE);
    EXPECT_EQ(loaded.I_BMP, saved.I_BMP);
    EXPECT_EQ(loaded.I_JPG, saved.I_JPG);
    EXPECT_EQ(loaded.I_TIF, saved.I_TIF);
    EXPECT_EQ(loaded.IDOWN, saved.IDOWN);
    EXPECT_EQ(loaded.IDIZA, saved.IDIZA);
    EXPECT_EQ(loaded.IMONO, saved.IMONO);
    EXPECT_EQ(restored.F1_X, 1);
    EXPECT_EQ(restored.F1_Y, 2);
    EXPECT_EQ(restored.F1_W, 3);
    EXPECT_EQ(restored.F1_H, 4);
    EXPECT_EQ(restored.F3_X, 5);
    EXPECT_EQ(restored.F3_Y, 6);
    EXPECT_EQ(restored.F1P1, 7);
    EXPECT_EQ(restored.F1S, geometry.F1S);
    EXPECT_EQ(restored.FLD1, "/search/");
    EXPECT_EQ(restored.FTYP, 3);
}

TEST_F(SettingsFileTest, JapaneseFolderNamesRoundTripAsUtf8) {
    Settings settings;
    settings.FLD2 = "/home/利用者/図面 出力/";
    settings.FNAM = "平面図.jww";
    WindowGeometry geometry;
    geometry.FLD1 = "/home/利用者/検索フォルダ/";
    ASSERT_TRUE(SaveSettings(file_, settings, geometry));
    EXPECT_NE(ReadText(file_).find("FLD2=/home/利用者/図面 出力/\n"), std::string::npos);

    Settings loaded;
    WindowGeometry restored;
    LoadSettings(file_, loaded, restored);
    EXPECT_EQ(loaded.FLD2, settings.FLD2);
    EXPECT_EQ(loaded.FNAM, settings.FNAM);
    EXPECT_EQ(restored.FLD1, geometry.FLD1);
}

// One key of a hand-written file and what loading it gives.
struct LoadCase {
    const char* name;
    const char* fileText;
    int32_t Settings::*settingsField; // or nullptr for a window value
    int32_t WindowGeometry::*geometryField;
    int32_t expected;
};

class LoadNumberTest : public SettingsFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadNumberTest, Loads) {
    const LoadCase& c = GetParam();
    WriteText(file_, c.fileText);
    Settings settings;
    WindowGeometry geometry;
    LoadSettings(file_, settings, geometry);
    int32_t actual = c.settingsField ? settings.*c.settingsField : geometry.*c.geometryField;
    EXPECT_EQ(actual, c.expected);
}

const LoadCase kLoadCases[] = {
    {"JverOutOfRangeBecomes0", "[Set]\nJVER=7\n", &Settings::JVER, nullptr, 0},
    {"JverNegativeBecomes0", "[Set]\nJVER=-1\n", &Settings::JVER, nullptr, 0},
    {"JverInRangeKept", "[Set]\nJVER=2\n", &Settings::JVER, nullptr, 2},
    {"JverHex", "[Set]\nJVER=$3\n", &Settings::JVER, nullptr, 3},
    {"ImonoLettersGive0", "[Set]\nIMONO=abc\n", &Settings::IMONO, nullptr, 0},
    {"ImonoEmptyKeepsDefault", "[Set]\nIMONO=\n", &Settings::IMONO, nullptr, 128},
    {"ImonoOutOfRangeStoredAsRead", "[Set]\nIMONO=300\n", &Settings::IMONO, nullptr, 300},
    {"ImonoInOtherSectionIgnored", "[Form]\nIMONO=7\n", &Settings::IMONO, nullptr, 128},
    {"JpgQualityRead", "[Set]\nI_JPG=40\n", &Settings::I_JPG, nullptr, 40},
    {"FilterOutOfRangeStoredAsRead", "[Set]\nFTYP=9\n", nullptr, &WindowGeometry::FTYP, 9},
    {"WindowLeftMalformedGives0", "[Form]\nF1_X=abc\n", nullptr, &WindowGeometry::F1_X, 0},
    {"WindowWidthEmptyKeepsDesign", "[Form]\nF1_W=\n", nullptr, &WindowGeometry::F1_W, 696},
    {"PaneWidthRead", "[Comp]\nF1P1=250\n", nullptr, &WindowGeometry::F1P1, 250},
    {"SpacesAroundEqualsAndOtherCase", "\xEF\xBB\xBF[form]\r\nf1_y = 33\r\n", nullptr,
     &WindowGeometry::F1_Y, 33},
    // 30 digits are read as their first 21: "000000000000000000012".
    {"LongNumberCutTo21Bytes", "[Set]\nI_JPG=000000000000000000012345678999\n", &Settings::I_JPG,
     nullptr, 12},
};

INSTANTIATE_TEST_SUITE_P(Cases, LoadNumberTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SettingsFileTest, LoadReadsColumnWidthsByIndex) {
    WriteText(file_, "[Comp]\nF1S0=10\nF1S6=70\n");
    Settings settings;
    WindowGeometry geometry;
    LoadSettings(file_, settings, geometry);
    EXPECT_EQ(geometry.F1S[0], 10);
    EXPECT_EQ(geometry.F1S[1], 64);
    EXPECT_EQ(geometry.F1S[6], 70);
}

TEST_F(SettingsFileTest, LongFolderIsCutTo511Bytes) {
    std::string longFolder = "/" + std::string(598, 'a') + "/";
    ASSERT_EQ(longFolder.size(), 600u);
    WriteText(file_, "[Set]\nFLD2=" + longFolder + "\n");
    Settings settings;
    WindowGeometry geometry;
    LoadSettings(file_, settings, geometry);
    EXPECT_EQ(settings.FLD2, longFolder.substr(0, 511));
}

TEST_F(SettingsFileTest, SaveWritesNoSelectionForFilterOutsideItsRange) {
    for (int32_t filter : {9, -1, 4}) {
        WindowGeometry geometry;
        geometry.FTYP = filter;
        ASSERT_TRUE(SaveSettings(file_, Settings{}, geometry));
        EXPECT_NE(ReadText(file_).find("\nFTYP=-1\n"), std::string::npos) << filter;
    }
}

TEST_F(SettingsFileTest, SaveCreatesMissingConfigurationFolder) {
    fs::path nested = folder_ / "config" / "torvane" / "torvane.ini";
    ASSERT_TRUE(SaveSettings(nested, Settings{}, WindowGeometry{}));
    EXPECT_TRUE(fs::is_regular_file(nested));
}

TEST_F(SettingsFileTest, SaveReplacesExistingFileWholly) {
    WriteText(file_, "[Old]\nStale=1\n[Set]\nJVER=3\n");
    ASSERT_TRUE(SaveSettings(file_, Settings{}, WindowGeometry{}));
    std::string text = ReadText(file_);
    EXPECT_EQ(text.find("Stale"), std::string::npos);
    EXPECT_NE(text.find("\nJVER=0\n"), std::string::npos);
    EXPECT_EQ(EntryCount(folder_), 1u); // no temporary file left beside it
}

TEST_F(SettingsFileTest, UnwritableTargetFailsQuietlyWithoutPartialFile) {
    // A folder where the file should be: the final rename fails.
    fs::create_directory(file_);
    EXPECT_FALSE(SaveSettings(file_, Settings{}, WindowGeometry{}));
    EXPECT_TRUE(fs::is_directory(file_));
    EXPECT_TRUE(fs::is_empty(file_));
    EXPECT_EQ(EntryCount(folder_), 1u);

    // A regular file where the folder should be: the folder cannot be made.
    fs::path blocker = folder_ / "blocker";
    WriteText(blocker, "x");
    EXPECT_FALSE(SaveSettings(blocker / "torvane.ini", Settings{}, WindowGeometry{}));
    EXPECT_EQ(ReadText(blocker), "x");
    EXPECT_EQ(EntryCount(folder_), 2u);
}

TEST_F(SettingsFileTest, ReadIniValueCountsEmptyAndAbsentAsNotFound) {
    WriteText(file_, "[Set]\nFNAM=\nFLD2=/x/\n");
    std::string value = "previous";
    EXPECT_FALSE(ReadIniValue("Set", "FNAM", value, file_, kIniTextCapacity));
    EXPECT_EQ(value, "");
    EXPECT_FALSE(ReadIniValue("Set", "MISSING", value, file_, kIniTextCapacity));
    EXPECT_FALSE(ReadIniValue("Nope", "FLD2", value, file_, kIniTextCapacity));
    EXPECT_FALSE(ReadIniValue("Set", "FLD2", value, folder_ / "absent.ini", kIniTextCapacity));
    EXPECT_TRUE(ReadIniValue("Set", "FLD2", value, file_, kIniTextCapacity));
    EXPECT_EQ(value, "/x/");
    // A buffer of one byte holds only the terminator.
    EXPECT_FALSE(ReadIniValue("Set", "FLD2", value, file_, 1));
    EXPECT_TRUE(ReadIniValue("Set", "FLD2", value, file_, 3));
    EXPECT_EQ(value, "/x");
}

TEST_F(SettingsFileTest, OversizedFileReadsAsAbsent) {
    WriteText(file_, "[Set]\nJVER=2\n" +
                         std::string(static_cast<size_t>(IniDocument::kMaxFileSize), ';') + "\n");
    Settings settings;
    WindowGeometry geometry;
    LoadSettings(file_, settings, geometry);
    EXPECT_EQ(settings.JVER, 0);
}

TEST_F(SettingsFileTest, WriteIniValueCreatesAndUpdatesKeepingOtherKeys) {
    fs::path nested = folder_ / "sub" / "a.ini";
    EXPECT_TRUE(WriteIniValue("Set", "FLD2", "/one/", nested));
    EXPECT_TRUE(WriteIniValue("Form", "F1_X", "5", nested));
    EXPECT_TRUE(WriteIniValue("Set", "FLD2", "/two/", nested));
    EXPECT_EQ(ReadText(nested), "[Set]\nFLD2=/two/\n\n\n[Form]\nF1_X=5\n");
}

TEST_F(SettingsFileTest, WriteIniValueFailsOnUnwritableTarget) {
    fs::create_directory(file_);
    EXPECT_FALSE(WriteIniValue("Set", "FLD2", "/x/", file_));
    EXPECT_TRUE(fs::is_empty(file_));
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    ScopedEnv(const char* name, const char* value) : name_(name) {
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        if (value) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DefaultSettingsPath, FollowsXdgConfigHomeElseHomeConfig) {
    ScopedEnv home("HOME", "/home/u");
    {
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(DefaultSettingsPath(), fs::path("/cfg/torvane/torvane.ini"));
    }
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(DefaultSettingsPath(), fs::path("/home/u/.config/torvane/torvane.ini"));
    }
}

TEST(HomeFolder, EndsWithDelimiter) {
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(HomeFolder(), "/home/u/");
}

TEST(TargetVersionFromIndex, MapsIndexToVersion) {
    EXPECT_EQ(TargetVersionFromIndex(0), 600);
    EXPECT_EQ(TargetVersionFromIndex(1), 420);
    EXPECT_EQ(TargetVersionFromIndex(2), 351);
    EXPECT_EQ(TargetVersionFromIndex(3), 300);
    EXPECT_EQ(TargetVersionFromIndex(-1), 300);
    EXPECT_EQ(TargetVersionFromIndex(9), 300);
}

} // namespace
} // namespace torvane
