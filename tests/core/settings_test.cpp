// SPDX-License-Identifier: MIT
#include "settings/IniDocument.h"
#include "settings/IniValues.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "support/MessageChecks.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <unistd.h>
#include <vector>

namespace torvane {
namespace {

namespace fs = std::filesystem;

// Tests the program's INI settings file: the defaults, saving and loading back, how malformed or
// out-of-range values load, the report of what was adjusted, the separate Target section for the
// DXF choice, single-key reads and writes, and where the file lives by default. Each test gets a
// fresh folder and a file path inside it from this fixture. It writes raw text with WriteText,
// calls LoadSettings, SaveSettings, ReadSettingsFile or the single-key functions, then checks the
// Settings and WindowGeometry structs or the bytes read back with ReadText. LoadNumberTest reuses
// the fixture for table-driven cases, and ScopedEnv sets HOME and XDG_CONFIG_HOME for the path
// tests and restores them afterwards.
class SettingsFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        // The folder name joins the process id and the test name, so tests in the same run, or
        // test processes running side by side, never share a folder.
        folder_ = fs::temp_directory_path() /
                  ("torvane_settings_" + std::to_string(::getpid()) + "_" + info->name());
        // Clears whatever an earlier run with the same process id and test name left behind, so
        // each test starts from an empty folder.
        fs::remove_all(folder_);
        fs::create_directories(folder_);
        file_ = folder_ / "torvane.ini";
    }
    // Removes everything the test made, including a folder created where the settings file would
    // go.
    void TearDown() override { fs::remove_all(folder_); }

    // Binary mode writes the bytes exactly as given, so the "\r\n" line ends and the byte order
    // mark in some cases reach the file untranslated.
    void WriteText(const fs::path& path, const std::string& text) {
        std::ofstream out(path, std::ios::binary);
        out << text;
    }
    // Reads the whole file as raw bytes, so expected texts compare byte for byte, line ends
    // included.
    std::string ReadText(const fs::path& path) {
        std::ifstream in(path, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
    }
    // Counts the entries directly in the folder; tests use it to show that a save left no
    // temporary file beside its target.
    size_t EntryCount(const fs::path& path) {
        return static_cast<size_t>(std::distance(fs::directory_iterator(path), {}));
    }

    fs::path folder_;
    fs::path file_;
};

// The values LoadSettings leaves in Settings when there is no file; window values are not part of
// this check.
void ExpectDefaultSettings(const Settings& s) {
    EXPECT_EQ(s.destinationFolder, "");
    EXPECT_EQ(s.fileName, "");
    EXPECT_EQ(s.targetVersionIndex, 0);
    EXPECT_EQ(s.reencodeImages, 0);
    EXPECT_EQ(s.deleteExtracted, 0);
    EXPECT_EQ(s.imageFormat, 0);
    EXPECT_EQ(s.bmpColorMode, 5);
    EXPECT_EQ(s.jpegQuality, 75);
    EXPECT_EQ(s.tiffCompression, 0);
    EXPECT_EQ(s.colorDepthChange, 0);
    EXPECT_EQ(s.dither, 0);
    EXPECT_EQ(s.monoThreshold, 128);
    EXPECT_EQ(s.writeDxf, 0);
    EXPECT_EQ(s.dxfPaperUnits, 0);
}

// Every field differs from its default, so a field that is not saved or not restored fails the
// comparison instead of passing by matching the default.
Settings ChangedSettings() {
    Settings s;
    s.destinationFolder = "/out/";
    s.fileName = "x";
    s.targetVersionIndex = 3;
    s.reencodeImages = 1;
    s.deleteExtracted = 1;
    s.imageFormat = 4;
    s.bmpColorMode = 2;
    s.jpegQuality = 40;
    s.tiffCompression = 6;
    s.colorDepthChange = 5;
    s.dither = 1;
    s.monoThreshold = 200;
    s.writeDxf = 1;
    s.dxfPaperUnits = 1;
    return s;
}

// A missing file resets Settings to its defaults but leaves the caller's WindowGeometry untouched,
// including a column width and the search folder.
TEST_F(SettingsFileTest, NoFileResetsSettingsAndKeepsCallersWindowValues) {
    Settings settings = ChangedSettings();
    WindowGeometry geometry;
    geometry.mainLeft = 11;
    geometry.columnWidths[6] = 99;
    geometry.searchFolder = "/design/";
    geometry.fileTypeFilter = 2;

    LoadSettings(file_, settings, geometry);

    ExpectDefaultSettings(settings);
    EXPECT_EQ(geometry.mainLeft, 11);
    EXPECT_EQ(geometry.columnWidths[6], 99);
    EXPECT_EQ(geometry.searchFolder, "/design/");
    EXPECT_EQ(geometry.fileTypeFilter, 2);
}

// The window defaults; the search folder is the home folder and always ends in '/'.
TEST(WindowGeometryDefaults, AreTheDesignValues) {
    WindowGeometry g;
    EXPECT_EQ(g.mainLeft, 192);
    EXPECT_EQ(g.mainTop, 107);
    EXPECT_EQ(g.mainWidth, 696);
    EXPECT_EQ(g.mainHeight, 478);
    EXPECT_EQ(g.settingsDialogLeft, 189);
    EXPECT_EQ(g.settingsDialogTop, 99);
    EXPECT_EQ(g.treePaneWidth, 160);
    for (int32_t width : g.columnWidths) {
        EXPECT_EQ(width, 64);
    }
    EXPECT_EQ(g.searchFolder, HomeFolder());
    EXPECT_EQ(g.searchFolder.back(), '/');
    EXPECT_EQ(g.fileTypeFilter, 1);
}

// Form has 6 keys, Comp 8 and Set 14, which makes the 28; Target adds 2 more. Each section after
// the first is preceded by two blank lines, and FLD1 carries the search folder while FLD2 carries
// the destination folder.
TEST_F(SettingsFileTest, SaveWritesThe28KeysThenTheTargetSectionInFileOrder) {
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
                                 "I_BMP=5\nI_JPG=75\nI_TIF=0\nIDOWN=0\nIDIZA=0\nIMONO=128\n"
                                 "\n\n[Target]\n"
                                 "Dxf=0\nDxfPaperUnits=0\n";
    EXPECT_EQ(ReadText(file_), expected);
}

// A negative window position is written as a plain signed decimal with a minus sign.
TEST_F(SettingsFileTest, SaveWritesNegativeNumbersWithMinusSign) {
    WindowGeometry geometry;
    geometry.mainLeft = -8;
    ASSERT_TRUE(SaveSettings(file_, Settings{}, geometry));
    EXPECT_NE(ReadText(file_).find("\nF1_X=-8\n"), std::string::npos);
}

// Values distinct from each other and from the defaults, so a key written into the wrong field on
// save or load shows up as a mismatch.
TEST_F(SettingsFileTest, SaveThenLoadRestoresEveryValue) {
    const Settings saved = ChangedSettings();
    WindowGeometry geometry;
    geometry.mainLeft = 1;
    geometry.mainTop = 2;
    geometry.mainWidth = 3;
    geometry.mainHeight = 4;
    geometry.settingsDialogLeft = 5;
    geometry.settingsDialogTop = 6;
    geometry.treePaneWidth = 7;
    geometry.columnWidths = {10, 11, 12, 13, 14, 15, 16};
    geometry.searchFolder = "/search/";
    geometry.fileTypeFilter = 3;
    ASSERT_TRUE(SaveSettings(file_, saved, geometry));

    Settings loaded;
    WindowGeometry restored;
    LoadSettings(file_, loaded, restored);

    EXPECT_EQ(loaded.destinationFolder, saved.destinationFolder);
    EXPECT_EQ(loaded.fileName, saved.fileName);
    EXPECT_EQ(loaded.targetVersionIndex, saved.targetVersionIndex);
    EXPECT_EQ(loaded.reencodeImages, saved.reencodeImages);
    EXPECT_EQ(loaded.deleteExtracted, saved.deleteExtracted);
    EXPECT_EQ(loaded.imageFormat, saved.imageFormat);
    EXPECT_EQ(loaded.bmpColorMode, saved.bmpColorMode);
    EXPECT_EQ(loaded.jpegQuality, saved.jpegQuality);
    EXPECT_EQ(loaded.tiffCompression, saved.tiffCompression);
    EXPECT_EQ(loaded.colorDepthChange, saved.colorDepthChange);
    EXPECT_EQ(loaded.dither, saved.dither);
    EXPECT_EQ(loaded.monoThreshold, saved.monoThreshold);
    EXPECT_EQ(loaded.writeDxf, saved.writeDxf);
    EXPECT_EQ(loaded.dxfPaperUnits, saved.dxfPaperUnits);
    EXPECT_EQ(restored.mainLeft, 1);
    EXPECT_EQ(restored.mainTop, 2);
    EXPECT_EQ(restored.mainWidth, 3);
    EXPECT_EQ(restored.mainHeight, 4);
    EXPECT_EQ(restored.settingsDialogLeft, 5);
    EXPECT_EQ(restored.settingsDialogTop, 6);
    EXPECT_EQ(restored.treePaneWidth, 7);
    EXPECT_EQ(restored.columnWidths, geometry.columnWidths);
    EXPECT_EQ(restored.searchFolder, "/search/");
    EXPECT_EQ(restored.fileTypeFilter, 3);
}

// Non-ASCII paths are written as their UTF-8 bytes, unchanged, and read back equal.
TEST_F(SettingsFileTest, JapaneseFolderNamesRoundTripAsUtf8) {
    Settings settings;
    settings.destinationFolder = "/home/利用者/図面 出力/";
    settings.fileName = "平面図.jww";
    WindowGeometry geometry;
    geometry.searchFolder = "/home/利用者/検索フォルダ/";
    ASSERT_TRUE(SaveSettings(file_, settings, geometry));
    EXPECT_NE(ReadText(file_).find("FLD2=/home/利用者/図面 出力/\n"), std::string::npos);

    Settings loaded;
    WindowGeometry restored;
    LoadSettings(file_, loaded, restored);
    EXPECT_EQ(loaded.destinationFolder, settings.destinationFolder);
    EXPECT_EQ(loaded.fileName, settings.fileName);
    EXPECT_EQ(restored.searchFolder, geometry.searchFolder);
}

// One key of a hand-written file and what loading it gives.
struct LoadCase {
    const char* name;
    const char* fileText;
    // When this is set, the Loads test reads this field and ignores geometryField.
    int32_t Settings::*settingsField; // or nullptr for a window value
    // Read only when settingsField is nullptr.
    int32_t WindowGeometry::*geometryField;
    int32_t expected;
};

// Runs each LoadCase in its own fixture folder, so cases never see one another's files.
class LoadNumberTest : public SettingsFileTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(LoadNumberTest, Loads) {
    const LoadCase& c = GetParam();
    WriteText(file_, c.fileText);
    Settings settings;
    WindowGeometry geometry;
    LoadSettings(file_, settings, geometry);
    // Picks the field through whichever member pointer the case sets, so one test body serves both
    // structs.
    int32_t actual = c.settingsField ? settings.*c.settingsField : geometry.*c.geometryField;
    EXPECT_EQ(actual, c.expected);
}

// JVER is range-checked: 7 and -1 become 0 while 2 stays. IMONO and FTYP are stored as read, even
// 300 and 9. Letters give 0, not the default, whereas an empty value keeps the default. "$3" reads
// as hex 3. Section and key names match regardless of case; a byte order mark, CRLF line ends and
// spaces around '=' are accepted.
const LoadCase kLoadCases[] = {
    {"JverOutOfRangeBecomes0", "[Set]\nJVER=7\n", &Settings::targetVersionIndex, nullptr, 0},
    {"JverNegativeBecomes0", "[Set]\nJVER=-1\n", &Settings::targetVersionIndex, nullptr, 0},
    {"JverInRangeKept", "[Set]\nJVER=2\n", &Settings::targetVersionIndex, nullptr, 2},
    {"JverHex", "[Set]\nJVER=$3\n", &Settings::targetVersionIndex, nullptr, 3},
    {"ImonoLettersGive0", "[Set]\nIMONO=abc\n", &Settings::monoThreshold, nullptr, 0},
    {"ImonoEmptyKeepsDefault", "[Set]\nIMONO=\n", &Settings::monoThreshold, nullptr, 128},
    {"ImonoOutOfRangeStoredAsRead", "[Set]\nIMONO=300\n", &Settings::monoThreshold, nullptr, 300},
    {"ImonoInOtherSectionIgnored", "[Form]\nIMONO=7\n", &Settings::monoThreshold, nullptr, 128},
    {"JpgQualityRead", "[Set]\nI_JPG=40\n", &Settings::jpegQuality, nullptr, 40},
    {"FilterOutOfRangeStoredAsRead", "[Set]\nFTYP=9\n", nullptr, &WindowGeometry::fileTypeFilter,
     9},
    {"WindowLeftMalformedGives0", "[Form]\nF1_X=abc\n", nullptr, &WindowGeometry::mainLeft, 0},
    {"WindowWidthEmptyKeepsDesign", "[Form]\nF1_W=\n", nullptr, &WindowGeometry::mainWidth, 696},
    {"PaneWidthRead", "[Comp]\nF1P1=250\n", nullptr, &WindowGeometry::treePaneWidth, 250},
    {"SpacesAroundEqualsAndOtherCase", "\xEF\xBB\xBF[form]\r\nf1_y = 33\r\n", nullptr,
     &WindowGeometry::mainTop, 33},
    // 30 digits are read as their first 21: "000000000000000000012".
    {"LongNumberCutTo21Bytes", "[Set]\nI_JPG=000000000000000000012345678999\n",
     &Settings::jpegQuality, nullptr, 12},
};

// Uses each case's name as the test name, so names must be unique and valid test identifiers.
INSTANTIATE_TEST_SUITE_P(Cases, LoadNumberTest, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.name); });

// F1S0 to F1S6 fill columnWidths[0] to [6] by index; a column without a key keeps its default of
// 64.
TEST_F(SettingsFileTest, LoadReadsColumnWidthsByIndex) {
    WriteText(file_, "[Comp]\nF1S0=10\nF1S6=70\n");
    Settings settings;
    WindowGeometry geometry;
    LoadSettings(file_, settings, geometry);
    EXPECT_EQ(geometry.columnWidths[0], 10);
    EXPECT_EQ(geometry.columnWidths[1], 64);
    EXPECT_EQ(geometry.columnWidths[6], 70);
}

// A 600-byte folder value loads as its first 511 bytes only.
TEST_F(SettingsFileTest, LongFolderIsCutTo511Bytes) {
    // One slash, 598 letters and one slash make the 600 bytes asserted next.
    std::string longFolder = "/" + std::string(598, 'a') + "/";
    ASSERT_EQ(longFolder.size(), 600u);
    WriteText(file_, "[Set]\nFLD2=" + longFolder + "\n");
    Settings settings;
    WindowGeometry geometry;
    LoadSettings(file_, settings, geometry);
    EXPECT_EQ(settings.destinationFolder, longFolder.substr(0, 511));
}

// A filter of 9, -1 or 4 is saved as -1, meaning no selection, while 3 round-trips in an earlier
// test, so 4 already lies outside the saved range.
TEST_F(SettingsFileTest, SaveWritesNoSelectionForFilterOutsideItsRange) {
    for (int32_t filter : {9, -1, 4}) {
        WindowGeometry geometry;
        geometry.fileTypeFilter = filter;
        ASSERT_TRUE(SaveSettings(file_, Settings{}, geometry));
        EXPECT_NE(ReadText(file_).find("\nFTYP=-1\n"), std::string::npos) << filter;
    }
}

// Saving creates every missing folder on the path to the file.
TEST_F(SettingsFileTest, SaveCreatesMissingConfigurationFolder) {
    fs::path nested = folder_ / "config" / "torvane" / "torvane.ini";
    ASSERT_TRUE(SaveSettings(nested, Settings{}, WindowGeometry{}));
    EXPECT_TRUE(fs::is_regular_file(nested));
}

// The saved file holds only the keys SaveSettings writes: a stale section disappears and an old
// JVER=3 becomes 0.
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
    // Only the folder at the target path remains; no temporary file was left in the parent.
    EXPECT_EQ(EntryCount(folder_), 1u);

    // A regular file where the folder should be: the folder cannot be made.
    fs::path blocker = folder_ / "blocker";
    WriteText(blocker, "x");
    EXPECT_FALSE(SaveSettings(blocker / "torvane.ini", Settings{}, WindowGeometry{}));
    EXPECT_EQ(ReadText(blocker), "x");
    // The blocker file and the folder from the first half are the only two entries.
    EXPECT_EQ(EntryCount(folder_), 2u);
}

// An empty value counts as not found and still sets the output to the empty string; a missing key,
// a missing section and a missing file also return false.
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
    // A capacity of 3 leaves room for two bytes plus the terminator, so "/x/" comes back as "/x".
    EXPECT_TRUE(ReadIniValue("Set", "FLD2", value, file_, 3));
    EXPECT_EQ(value, "/x");
}

// A file longer than IniDocument::kMaxFileSize is treated as missing, so even the valid JVER=2 at
// its start is not applied and the target stays 0.
TEST_F(SettingsFileTest, OversizedFileReadsAsAbsent) {
    // The 13-byte header, the kMaxFileSize semicolons and the newline together exceed the limit.
    WriteText(file_, "[Set]\nJVER=2\n" +
                         std::string(static_cast<size_t>(IniDocument::kMaxFileSize), ';') + "\n");
    Settings settings;
    WindowGeometry geometry;
    LoadSettings(file_, settings, geometry);
    EXPECT_EQ(settings.targetVersionIndex, 0);
}

TEST_F(SettingsFileTest, ReadingSaysWhetherTheFileWasThereUsableAndInRange) {
    using State = SettingsFileReport::State;
    struct Case {
        const char* what;
        std::optional<std::string> text; // nothing: no file; "/": a folder
        State state;
        std::optional<messages::Message> reason; // of an unusable file
        int32_t target;                          // the target index used
        std::vector<std::string> adjusted;       // "KEY=found:used"
    };
    const Case cases[] = {
        {"a settings file", "[Set]\nJVER=2\n", State::Loaded, std::nullopt, 2, {}},
        {"comments and blank lines",
         "; torvane\n\n[Set]\r\n JVER = 1\r\n",
         State::Loaded,
         std::nullopt,
         1,
         {}},
        {"no file", std::nullopt, State::Missing, std::nullopt, 0, {}},
        {"a folder",
         "/",
         State::Unusable,
         messages::Message{messages::MessageId::IsAFolder, {}},
         0,
         {}},
        {"not a settings file",
         "\x7f"
         "ELF\x02\x01\x01",
         State::Unusable,
         messages::Message{messages::MessageId::SettingsForeignLine, {"1"}},
         0,
         {}},
        {"a target out of range", "[Set]\nJVER=7\n", State::Loaded, std::nullopt, 0, {"JVER=7:0"}},
        {"a target beyond 32 bits",
         "[Set]\nJVER=99999999999999999999\n",
         State::Loaded,
         std::nullopt,
         0,
         {"JVER=99999999999999999999:0"}},
        {"a target that is no number",
         "[Set]\nJVER=abc\n",
         State::Loaded,
         std::nullopt,
         0,
         {"JVER=abc:0 (no number)"}},
        {"a target of 0 written as hex", "[Set]\nJVER=0x0\n", State::Loaded, std::nullopt, 0, {}},
        {"an empty target", "[Set]\nJVER=\n", State::Loaded, std::nullopt, 0, {}},
    };
    // Each case first removes what the previous case left, a file or a folder, so every case
    // starts from its own file state.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(file_);
        // An empty optional compares unequal to "/", so a case with no text falls through both
        // branches and leaves no file.
        if (c.text == "/")
            fs::create_directories(file_);
        else if (c.text)
            WriteText(file_, *c.text);
        Settings settings;
        WindowGeometry geometry;
        const SettingsFileReport report = ReadSettingsFile(file_, settings, geometry);
        EXPECT_EQ(report.state, c.state);
        // The reason is checked only for unusable files; for the other cases it is left unchecked.
        if (c.reason) {
            EXPECT_EQ(report.reason, *c.reason);
        }
        EXPECT_EQ(settings.targetVersionIndex, c.target);
        std::vector<std::string> adjusted;
        // Formats each adjustment as key, found text and value used. A non-numeric value is
        // flagged, as in "JVER=abc:0 (no number)". A value such as "0x0" or an empty value that
        // loads to 0 within range is not listed.
        for (const SettingsFileReport::Adjusted& a : report.adjusted)
            adjusted.push_back(a.key + "=" + a.found + ":" + std::to_string(a.used) +
                               (a.number ? "" : " (no number)"));
        EXPECT_EQ(adjusted, c.adjusted);
    }
}

// Dxf and DxfPaperUnits are read only from a Target section, matched regardless of case, and
// accept only 0 or 1. Other numbers load as 0 and are listed as adjusted, and JVER in Set is read
// independently of them.
TEST_F(SettingsFileTest, TheDxfChoiceHasASectionOfItsOwnBesideTheVersion) {
    struct Case {
        const char* what;
        const char* text;
        int32_t dxf, paperUnits, target;
        std::vector<std::string> adjusted; // "KEY=found:used"
    };
    const Case cases[] = {
        {"no section: the version, as before", "[Set]\nJVER=2\n", 0, 0, 2, {}},
        {"DXF, the version kept", "[Set]\nJVER=1\n[Target]\nDxf=1\nDxfPaperUnits=0\n", 1, 0, 1, {}},
        {"DXF in paper millimetres", "[target]\ndxf=1\nDxfPaperUnits=1\n", 1, 1, 0, {}},
        {"the keys in another section", "[Set]\nDxf=1\nDxfPaperUnits=1\n", 0, 0, 0, {}},
        {"empty values", "[Target]\nDxf=\nDxfPaperUnits=\n", 0, 0, 0, {}},
        {"values that are no flags",
         "[Set]\nJVER=3\n[Target]\nDxf=2\nDxfPaperUnits=-1\n",
         0,
         0,
         3,
         {"Dxf=2:0", "DxfPaperUnits=-1:0"}},
        {"no number", "[Target]\nDxf=yes\nDxfPaperUnits=1\n", 0, 1, 0, {"Dxf=yes:0 (no number)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        WriteText(file_, c.text);
        Settings settings;
        WindowGeometry geometry;
        const SettingsFileReport report = ReadSettingsFile(file_, settings, geometry);
        EXPECT_EQ(settings.writeDxf, c.dxf);
        EXPECT_EQ(settings.dxfPaperUnits, c.paperUnits);
        EXPECT_EQ(settings.targetVersionIndex, c.target);
        std::vector<std::string> adjusted;
        for (const SettingsFileReport::Adjusted& a : report.adjusted)
            adjusted.push_back(a.key + "=" + a.found + ":" + std::to_string(a.used) +
                               (a.number ? "" : " (no number)"));
        EXPECT_EQ(adjusted, c.adjusted);
    }
}

// The first write creates the folders and the file, a new section is appended after two blank
// lines, and rewriting FLD2 changes its value in place without moving or dropping the Form
// section.
TEST_F(SettingsFileTest, WriteIniValueCreatesAndUpdatesKeepingOtherKeys) {
    fs::path nested = folder_ / "sub" / "a.ini";
    EXPECT_TRUE(WriteIniValue("Set", "FLD2", "/one/", nested));
    EXPECT_TRUE(WriteIniValue("Form", "F1_X", "5", nested));
    EXPECT_TRUE(WriteIniValue("Set", "FLD2", "/two/", nested));
    EXPECT_EQ(ReadText(nested), "[Set]\nFLD2=/two/\n\n\n[Form]\nF1_X=5\n");
}

// With a folder at the target path the write fails and puts nothing inside that folder.
TEST_F(SettingsFileTest, WriteIniValueFailsOnUnwritableTarget) {
    fs::create_directory(file_);
    EXPECT_FALSE(WriteIniValue("Set", "FLD2", "/x/", file_));
    EXPECT_TRUE(fs::is_empty(file_));
}

// Sets an environment variable for the life of the object.
class ScopedEnv {
public:
    // Remembers any previous value before changing it; a null value unsets the variable for the
    // object's lifetime.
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
    // Puts back the previous value, or unsets the variable if there was none before.
    ~ScopedEnv() {
        if (old_) {
            ::setenv(name_, old_->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }

private:
    // Keeps the caller's pointer, not a copy, so the name must outlive the object; every caller
    // passes a string literal.
    const char* name_;
    std::optional<std::string> old_;
};

// XDG_CONFIG_HOME is used only when it is set to an absolute path; unset, empty or relative values
// fall back to HOME/.config.
TEST(DefaultSettingsPath, FollowsXdgConfigHomeElseHomeConfig) {
    ScopedEnv home("HOME", "/home/u");
    {
        // The inner scope restores XDG_CONFIG_HOME before the loop sets it again.
        ScopedEnv xdg("XDG_CONFIG_HOME", "/cfg");
        EXPECT_EQ(DefaultSettingsPath(), fs::path("/cfg/torvane/torvane.ini"));
    }
    for (const char* ignored : {static_cast<const char*>(nullptr), "", "relative/cfg"}) {
        ScopedEnv xdg("XDG_CONFIG_HOME", ignored);
        EXPECT_EQ(DefaultSettingsPath(), fs::path("/home/u/.config/torvane/torvane.ini"));
    }
}

// HomeFolder is HOME with a trailing '/' added.
TEST(HomeFolder, EndsWithDelimiter) {
    ScopedEnv home("HOME", "/home/u");
    EXPECT_EQ(HomeFolder(), "/home/u/");
}

} // namespace
} // namespace torvane
