// SPDX-License-Identifier: MIT
// `convert --target dxf`: the files it writes read strictly and audit
// cleanly in an independent reader (ezdxf), hold what the drawing holds,
// and draw as the render draws the source.
#include "CliRunner.h"

#include "adjust/ImageText.h"
#include "document/PenAppearance.h"
#include "document/TextCodes.h"
#include "formats/jws/Jws.h"
#include "formats/jww/Jww.h"
#include "support/DrawingBuilder.h"
#include "support/JwsBuilder.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"
#include "text/Encoding.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <sstream>
#include <sys/wait.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

// Folder of the Python helper scripts in the source tree; RunScript runs them by file name from
// here.
const fs::path kScripts = fs::path(TORVANE_SOURCE_DIR) / "tests" / "dxf";
// The exit status by which check_dxf.py, run with no file, tells EzdxfPresent that it cannot
// check; any other status counts as ezdxf being present.
constexpr int kSkipped = 77;

// status is the script's exit code, or -1 if popen failed or the script did not exit normally; out
// gathers stdout and stderr together.
struct ScriptResult {
    int status = -1;
    std::string out;
};

// Runs one of the Python checks with Debian's interpreter, which has ezdxf.
ScriptResult RunScript(const std::string& script, const std::vector<std::string>& args) {
    // The script path and each argument are wrapped in single quotes for the shell, so paths with
    // spaces arrive as one argument.
    std::string command = "/usr/bin/python3 '" + (kScripts / script).string() + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    ScriptResult result;
    // 2>&1 folds stderr into the pipe, so a script's error text lands in out and from there in the
    // failure messages.
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n = 0;
    // Reads in 4096-byte chunks until fread returns 0 at end of output.
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    // pclose waits for the script and returns its wait status, which the W macros decode.
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool EzdxfPresent() {
    // Static local: the probe runs once per test process, on the first call, and every later test
    // reuses the answer.
    static const bool present = RunScript("check_dxf.py", {}).status != kSkipped;
    return present;
}

// Used as a statement at the top of a test; GTEST_SKIP returns from the test body, so the rest of
// it never runs without ezdxf.
#define SKIP_WITHOUT_EZDXF()                                                                       \
    if (!EzdxfPresent())                                                                           \
    GTEST_SKIP() << "ezdxf is not installed (Debian package python3-ezdxf)"

class DxfTarget : public ::testing::Test {
protected:
    // Prepends convert with a settings path in the temp folder that no test writes.
    CliResult convert(std::vector<std::string> args) {
        args.insert(args.begin(), {"convert", "--settings", (dir_.path() / "none.ini").string()});
        return RunCli(args);
    }

    // Parses the dump script's whole output, stderr included, as one JSON value; the EXPECT above
    // shows that output when the script fails.
    json dump(const fs::path& dxf) {
        const ScriptResult r = RunScript("dump_dxf.py", {dxf.string()});
        EXPECT_EQ(r.status, 0) << r.out;
        return json::parse(r.out);
    }

    // Exit status 0 from check_dxf.py is the pass; otherwise its output is attached to the
    // failure.
    void expectClean(const fs::path& dxf) {
        const ScriptResult r = RunScript("check_dxf.py", {dxf.string()});
        EXPECT_EQ(r.status, 0) << r.out;
    }

    TempDir dir_;
};

// A drawing with every kind of entity, a block, a scaled layer group and
// named, hidden and locked layers.
std::vector<uint8_t> EveryKindDrawing() {
    // Groups 0 and 1 get scales 100 and 20, which LayersTextsBlocksAndUnitsReadBack traces: a
    // point (1, 2) in group 0 reads back as (100, 200) in real units.
    JwwBuilder b(700);
    b.header.layerGroups[0].scale = 100;
    b.header.layerGroups[0].state = 2;
    b.header.layerGroups[1].scale = 20;
    b.header.layerGroups[1].state = 2;
    b.header.layers[0].name = "\x92\xca\x82\xe8\x90\x63"; // 通り芯
    b.header.layers[0].state = 2;
    // State 0 on layer 1 and protection 1 on layer 2 are what the read-back checks as "on" false
    // and "locked" true.
    b.header.layers[1].state = 0; // hidden
    b.header.layers[1].name = "hidden";
    b.header.layers[2].protection = 1;
    b.header.layers[2].name = "locked";
    b.header.layers[2].state = 2;
    EntityStore every = MakeEveryKind(3);
    // Adds the sample entities in the store's own order, each from its kind's list by index; kinds
    // with no case here are left out.
    for (size_t i = 0; i < every.order.size(); ++i) {
        const EntityRef ref = every.order[i];
        const auto k = static_cast<size_t>(ref.index);
        switch (ref.kind) {
        case kLine:
            b.add(every.lines[k]);
            break;
        case kArc:
            b.add(every.arcs[k]);
            break;
        case kPoint:
            b.add(every.points[k]);
            break;
        case kText:
            b.add(every.texts[k]);
            break;
        case kDimension:
            b.add(every.dimensions[k]);
            break;
        case kSolid:
            b.add(every.solids[k]);
            break;
        default:
            break;
        }
    }
    // The same line is added to group 0 and then to group 1, so the two scales can be compared on
    // one shape: its end (3, 4) reads back as (60, 80) at 1:20.
    Line line{};
    line.common.lineColor = 2;
    line.common.lineType = 1;
    line.startX = 1, line.startY = 2, line.endX = 3, line.endY = 4;
    b.add(line); // layer group 0, layer 0: at 1:100
    line.common.layerGroup = 1;
    b.add(line); // layer group 1: at 1:20
    Text text = MakeText(5, "\x82\x6c\x82\x72 \x96\xbe\x92\xa9", "\x95\x5c\x8e\xa6 %%d 50%");
    text.common.lineColor = 2;
    text.common.lineType = 1;
    b.add(text);
    // A block numbered 7 holding a line and an arc, placed by an insert that refers to number 7;
    // the read-back expects its members on layer "0".
    BlockDefinition definition;
    definition.number = 7;
    definition.name = "door";
    definition.entities.add(MakeLine(9));
    definition.entities.add(MakeArc(10));
    b.addBlockDefinition(definition);
    BlockInsert insert = MakeBlockInsert(11, 7);
    b.add(insert);
    return b.build();
}

// A UTF-8 text of the characters that a text read for DXF holds, kept
// ones included: what a reader of the DXF should show.
std::string Utf8OfKept(std::string_view cp932) {
    // Each unit of text::kKeptUnitLength characters is read, after its first character, as one
    // hexadecimal UTF-16 code unit; a trailing partial unit is ignored by the loop bound.
    std::u16string units;
    for (size_t i = 0; i + text::kKeptUnitLength <= cp932.size(); i += text::kKeptUnitLength)
        units += static_cast<char16_t>(
            std::stoi(std::string(cp932.substr(i + 1, text::kKeptUnitLength - 1)), nullptr, 16));
    std::string utf8;
    for (size_t i = 0; i < units.size(); ++i) {
        char32_t c = units[i];
        // A high surrogate followed by a low one makes one code point: 0xD83D then 0xDE00 give
        // 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (c >= 0xD800 && c <= 0xDBFF && i + 1 < units.size())
            c = 0x10000 + ((c - 0xD800) << 10) + (units[++i] - 0xDC00);
        if (c < 0x80) {
            utf8 += static_cast<char>(c);
        } else if (c < 0x800) {
            utf8 += static_cast<char>(0xC0 | c >> 6);
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else if (c < 0x10000) {
            utf8 += static_cast<char>(0xE0 | c >> 12);
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        } else {
            // Four bytes for code points past 0xFFFF: 0x1F600 becomes F0 9F 98 80.
            utf8 += static_cast<char>(0xF0 | c >> 18);
            utf8 += static_cast<char>(0x80 | (c >> 12 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c >> 6 & 0x3F));
            utf8 += static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    return utf8;
}

// A text as it reads: its characters without the "^" codes, control
// characters left out.
std::string Decoded(std::string_view cp932) {
    std::string utf8;
    // Only Character pieces count, so "^" codes add nothing; a kept character is expanded through
    // Utf8OfKept, and any other piece whose first byte is below 0x20 is dropped.
    for (const TextPiece& piece : SplitTextCodes(cp932)) {
        if (piece.code != TextCode::Character)
            continue;
        if (text::KeptCharacterLength(piece.character) != 0)
            utf8 += Utf8OfKept(piece.character);
        else if (static_cast<uint8_t>(piece.character[0]) >= 0x20)
            utf8 += text::Cp932ToUtf8Lossy(piece.character);
    }
    return utf8;
}

// The texts of a drawing's or figure's own list that a DXF of it shows,
// dimension texts included, decoded; sorted.
std::vector<std::string> SourceTexts(const fs::path& path) {
    // Reads the file as a figure or a drawing by its extension, keeping characters that CP932
    // lacks so they reach Decoded as kept units.
    JwwDocument doc;
    JwsDocument figure;
    const EntityStore* entities = &doc.entities;
    if (path.extension() == ".jws") {
        ReadJwsFile(figure, path, JwsReadOptions{true});
        entities = &figure.entities;
    } else {
        JwwReadOptions options;
        options.keepCharactersWithoutCp932 = true;
        ReadJwwFile(doc, path, options);
    }
    std::vector<std::string> texts;
    // Leaves out auxiliary texts, texts whose height is not positive (NaN included, since !(h > 0)
    // holds for it) or whose start is not finite, and any text that decodes to nothing.
    auto add = [&texts](const Text& t) {
        if (IsAuxiliary(t.common) || !(t.height > 0) || !std::isfinite(t.startX))
            return;
        if (std::string decoded = Decoded(t.text); !decoded.empty())
            texts.push_back(std::move(decoded));
    };
    // Picture texts are skipped, since the DXF shows them as images rather than TEXT.
    for (size_t i = 0; i < entities->texts.size(); ++i)
        if (!ParseImageText(entities->texts[i].text))
            add(entities->texts[i]);
    for (size_t i = 0; i < entities->dimensions.size(); ++i)
        add(entities->dimensions[i].text);
    // Sorted like SortedTexts, so the two lists compare whatever order the DXF's entities take.
    std::sort(texts.begin(), texts.end());
    return texts;
}

std::vector<std::string> SortedTexts(const json& dump) {
    std::vector<std::string> texts = dump["texts"].get<std::vector<std::string>>();
    std::sort(texts.begin(), texts.end());
    return texts;
}

// A text of pen 1 on layer 0-0, `height` high and wide, its cells apart by
// `spacing`, at (x, y); its stored end is its start.
Text TextAt(std::string content, std::string font, double x, double y, double height = 4,
            double spacing = 0) {
    // Width equals height, so each full-width cell is square and a one-byte character takes half
    // of it, as the coordinate checks below assume.
    Text t;
    t.common.lineColor = 1;
    t.common.lineType = 1;
    t.startX = t.endX = x;
    t.startY = t.endY = y;
    t.textType = 1;
    t.width = t.height = height;
    t.spacing = spacing;
    t.fontName = std::move(font);
    t.text = std::move(content);
    return t;
}

// Returns the first entity of the type whose field equals value, or nullptr; the contains check
// passes over entities without that field.
const json* EntityWith(const json& dxf, const std::string& type, const std::string& field,
                       const json& value) {
    for (const json& e : dxf["entities"])
        if (e["type"] == type && e.contains(field) && e[field] == value)
            return &e;
    return nullptr;
}

// Compares x and y within 1e-9; an ASSERT failure here returns only from this helper, not from the
// calling test.
void ExpectPoint(const json& point, double x, double y, const std::string& what) {
    ASSERT_TRUE(point.is_array()) << what;
    EXPECT_NEAR(point[0].get<double>(), x, 1e-9) << what;
    EXPECT_NEAR(point[1].get<double>(), y, 1e-9) << what;
}

TEST_F(DxfTarget, WritesNameDotDxfWithTheConversionsJsonLine) {
    const fs::path source = dir_.write("plan.jww", EveryKindDrawing());
    const fs::path out = dir_.path() / "out";
    CliResult r = convert({source.string(), "-o", out.string(), "--target", "dxf", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first;
    // The first line is this file's record; the summary comes after it.
    std::getline(lines, first);
    const json line = json::parse(first);
    EXPECT_EQ(line["written_version"], "dxf");
    EXPECT_EQ(line["requested_version"], "dxf");
    EXPECT_EQ(line["destination"], (out / "plan.dxf").string());
    EXPECT_TRUE(fs::exists(out / "plan.dxf"));

    // The second run keeps the first file as its backup.
    r = convert({source.string(), "-o", out.string(), "--target", "dxf", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_TRUE(fs::exists(out / "plan.BAK"));
}

// Files that are not converted still say that DXF was asked for.
TEST_F(DxfTarget, EveryLineNamesTheRequestedDxf) {
    const fs::path plan = dir_.write("plan.jww", EveryKindDrawing());
    const std::vector<uint8_t> whole = EveryKindDrawing();
    // The first half of the drawing's bytes, expected to fail, and a plain text under a .jww name,
    // expected to be skipped.
    const fs::path damaged =
        dir_.write("damaged.jww", std::span<const uint8_t>(whole).first(whole.size() / 2));
    const std::string_view text = "not a drawing";
    const fs::path notes = dir_.write(
        "notes.jww", std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
    const fs::path out = dir_.path() / "out";
    CliResult r = convert({plan.string(), damaged.string(), notes.string(), "-o", out.string(),
                           "--target", "dxf", "--json"});
    std::istringstream lines(r.out);
    std::vector<std::string> results;
    for (std::string text; std::getline(lines, text);) {
        const json line = json::parse(text);
        if (line.contains("summary"))
            continue;
        results.push_back(line["result"]);
        EXPECT_EQ(line["requested_version"], "dxf") << line["source"];
    }
    // Lines come in source order: the whole drawing converts, the half fails, the text file is
    // skipped.
    EXPECT_EQ(results, (std::vector<std::string>{"converted", "failed", "skipped"}));
}

// --dxf-units without the DXF target, --verify with it, and an unknown target are all usage
// errors, and none of them writes plan.dxf.
TEST_F(DxfTarget, RefusesOptionsThatDoNotGoWithIt) {
    const fs::path source = dir_.write("plan.jww", EveryKindDrawing());
    const fs::path out = dir_.path() / "out";
    EXPECT_EQ(convert({source.string(), "-o", out.string(), "--dxf-units", "paper"}).exitCode, 2);
    EXPECT_EQ(
        convert({source.string(), "-o", out.string(), "--target", "dxf", "--verify"}).exitCode, 2);
    EXPECT_EQ(convert({source.string(), "-o", out.string(), "--target", "dwg"}).exitCode, 2);
    EXPECT_FALSE(fs::exists(out / "plan.dxf"));
}

TEST_F(DxfTarget, EzdxfReadsEveryKindStrictlyWithoutAuditErrors) {
    SKIP_WITHOUT_EZDXF();
    const fs::path source = dir_.write("plan.jww", EveryKindDrawing());
    const fs::path out = dir_.path() / "out";
    ASSERT_EQ(convert({source.string(), "-o", out.string(), "--target", "dxf"}).exitCode, 0);
    expectClean(out / "plan.dxf");
    // A version 600 figure with a line and an arc, so the figure path is audited as well.
    JwsBuilder figure(600);
    figure.add(MakeLine(1));
    figure.add(MakeArc(2));
    const fs::path jws = dir_.write("part.jws", figure.build());
    ASSERT_EQ(convert({jws.string(), "-o", out.string(), "--target", "dxf"}).exitCode, 0);
    expectClean(out / "part.dxf");
}

TEST_F(DxfTarget, LayersTextsBlocksAndUnitsReadBack) {
    SKIP_WITHOUT_EZDXF();
    const fs::path source = dir_.write("plan.jww", EveryKindDrawing());
    const fs::path real = dir_.path() / "real", paper = dir_.path() / "paper";
    ASSERT_EQ(convert({source.string(), "-o", real.string(), "--target", "dxf"}).exitCode, 0);
    ASSERT_EQ(
        convert({source.string(), "-o", paper.string(), "--target", "dxf", "--dxf-units", "paper"})
            .exitCode,
        0);
    const json r = dump(real / "plan.dxf");
    const json p = dump(paper / "plan.dxf");

    // INSUNITS 4 is millimetres in DXF.
    EXPECT_EQ(r["insunits"], 4);
    std::map<std::string, json> layers;
    // Keyed by name; layers are named "group-layer" with the layer's own name after a space when
    // it has one, as "1-0" shows for an unnamed one.
    for (const json& layer : r["layers"])
        layers[layer["name"]] = layer;
    ASSERT_TRUE(layers.count("0-0 通り芯")) << r["layers"].dump();
    EXPECT_TRUE(layers["0-0 通り芯"]["on"]);
    ASSERT_TRUE(layers.count("0-1 hidden"));
    EXPECT_FALSE(layers["0-1 hidden"]["on"]);
    ASSERT_TRUE(layers.count("0-2 locked"));
    EXPECT_TRUE(layers["0-2 locked"]["locked"]);

    // Each layer group at its own scale in real units, all at 1:1 on paper.
    auto lineFrom = [](const json& dxf, const std::string& layer) {
        for (const json& e : dxf["entities"])
            if (e["type"] == "LINE" && e["layer"] == layer && e["color"] == 7)
                return e;
        return json();
    };
    // Group 0 at 1:100 turns start (1, 2) into (100, 200); group 1 at 1:20 turns end (3, 4) into
    // (60, 80); with paper units that end stays (3, 4).
    EXPECT_EQ(lineFrom(r, "0-0 通り芯")["start"], json::array({100.0, 200.0}));
    EXPECT_EQ(lineFrom(r, "1-0")["end"], json::array({60.0, 80.0}));
    EXPECT_EQ(lineFrom(p, "1-0")["end"], json::array({3.0, 4.0}));

    // Texts come back as they were written, and "%%" does not turn into a code.
    bool found = false;
    for (const json& e : r["entities"])
        if (e["type"] == "TEXT" && e["plain"] == "表示 %%d 50%") {
            found = true;
            EXPECT_EQ(e["text"], "表示 %%%%%%d 50%"); // each '%' of the pair as "%%%"
            EXPECT_EQ(e["style"], "ＭＳ 明朝");
            EXPECT_EQ(e["halign"], 5); // fitted between its stored ends
        }
    EXPECT_TRUE(found) << r["entities"].dump();

    ASSERT_TRUE(r["blocks"].count("door"));
    for (const json& member : r["blocks"]["door"])
        EXPECT_EQ(member["layer"], "0"); // shown with the insertion's layer
    EXPECT_FALSE(r["groups"].empty());   // the dimension's parts
}

// The real drawings: each converts, reads cleanly, and draws like the render.
TEST_F(DxfTarget, SampleDrawingsReadCleanlyAndDrawLikeTheRender) {
    SKIP_WITHOUT_EZDXF();
    // Without the sample folder the test skips rather than fails.
    const fs::path samples = TORVANE_SAMPLES_DIR;
    if (!fs::is_directory(samples))
        GTEST_SKIP() << "no sample drawings at " << samples;
    std::vector<fs::path> drawings;
    for (const auto& entry : fs::recursive_directory_iterator(samples))
        if (entry.path().extension() == ".jww" || entry.path().extension() == ".jws")
            drawings.push_back(entry.path());
    ASSERT_FALSE(drawings.empty());
    for (const fs::path& drawing : drawings) {
        // Each drawing's output goes into a folder named after its source's folder, written in
        // paper units.
        const fs::path out = dir_.path() / drawing.parent_path().filename();
        const CliResult r = convert(
            {drawing.string(), "-o", out.string(), "--target", "dxf", "--dxf-units", "paper"});
        ASSERT_EQ(r.exitCode, 0) << drawing << r.err;
        fs::path dxf = out / drawing.filename();
        dxf.replace_extension(".dxf");
        expectClean(dxf);
        // The DXF must show exactly the decoded texts that the test's own reading of the source
        // finds.
        EXPECT_EQ(SortedTexts(dump(dxf)), SourceTexts(drawing)) << drawing;
        // compare_geometry.py is given the CLI's path as well as both files, so it can compare the
        // DXF against the render of the source.
        const ScriptResult compared =
            RunScript("compare_geometry.py", {TORVANE_CLI_PATH, drawing.string(), dxf.string()});
        EXPECT_EQ(compared.status, 0) << compared.out;
    }
}

// The texts of a drawing with "^" codes, a vertical face, bold, characters
// that CP932 lacks and what readers take for codes read back as the drawing
// holds them.
TEST_F(DxfTarget, TextsReadBackAsTheirSourceReads) {
    SKIP_WITHOUT_EZDXF();
    // Unicode string mode lets the drawing hold characters outside CP932, such as the emoji below.
    JwwBuilder b(700, StringMode::Unicode);
    const char* contents[] = {"図面",
                              "m^u2",
                              "H^d2O",
                              "^!太字^#と細字",
                              "^_下線^# ^-取消",
                              "^$3色",
                              "○^o注",
                              "caf\u00e9 \U0001F600 \u4e02",
                              "\\U+0041 %%d 100%",
                              "^*^u^^記号",
                              "^\"ゴシック",
                              "AB^3"};
    double y = 0;
    // y += 10 places the texts at y = 10, 20 and so on, one per row.
    for (const char* content : contents)
        b.add(TextAt(content, "ＭＳ 明朝", 0, y += 10));
    b.add(TextAt("縦書きAB", "@ＭＳ 明朝", 100, 0));
    Dimension dimension = MakeDimension(3);
    dimension.text = TextAt("1,200^u2", "ＭＳ ゴシック", 50, 50);
    dimension.common.lineColor = dimension.line.common.lineColor = 1;
    b.add(dimension);
    const fs::path source = dir_.write("texts.jww", b.build());
    const fs::path out = dir_.path() / "out";
    ASSERT_EQ(convert({source.string(), "-o", out.string(), "--target", "dxf", "--json"}).exitCode,
              0);
    expectClean(out / "texts.dxf");
    const json r = dump(out / "texts.dxf");
    // What each content should read as once its codes are gone, e.g. "m^u2" as "m2", "^$3色" as "色"
    // and the dimension's "1,200^u2" as "1,2002".
    const std::vector<std::string> expected = {"1,2002",
                                               "H2O",
                                               "^u記号",
                                               "m2",
                                               "caf\u00e9 \U0001F600 \u4e02",
                                               "\\U+0041 %%d 100%",
                                               "○注",
                                               "ゴシック",
                                               "下線 取消",
                                               "図面",
                                               "太字と細字",
                                               "縦書きAB",
                                               "色",
                                               "AB"};
    std::vector<std::string> sortedExpected = expected;
    std::sort(sortedExpected.begin(), sortedExpected.end());
    EXPECT_EQ(SortedTexts(r), sortedExpected);
    EXPECT_EQ(SourceTexts(source), sortedExpected); // the test's own reading agrees
}

// "^u" raises a character at half size, as the render sets it: the text is
// its pieces, each fitted to the cells it covers, grouped.
TEST_F(DxfTarget, CodedCharactersArePiecesWhereTheRenderSetsThem) {
    SKIP_WITHOUT_EZDXF();
    JwwBuilder b(700);
    b.add(TextAt("m^u2", "font", 10, 20));
    Text underlined = TextAt("^_AB", "font", 10, 40, 4, 1);
    underlined.endX = 14.5; // its stored end, where its last cell ends
    b.add(underlined);
    const fs::path source = dir_.write("codes.jww", b.build());
    const fs::path out = dir_.path() / "out";
    ASSERT_EQ(
        convert({source.string(), "-o", out.string(), "--target", "dxf", "--dxf-units", "paper"})
            .exitCode,
        0);
    const json r = dump(out / "codes.dxf");
    // Height 4: the baseline 0.12 of a glyph's height above the cell's bottom.
    const json* m = EntityWith(r, "TEXT", "text", "m");
    ASSERT_TRUE(m) << r["entities"].dump();
    // "m" starts at x 10 and ends at 12, a half-width cell of the height-4 text; its baseline is
    // 20 + 0.12 × 4 = 20.48.
    ExpectPoint((*m)["insert"], 10, 20.48, "m");
    ExpectPoint((*m)["align_point"], 12, 20.48, "m");
    EXPECT_EQ((*m)["height"], 4.0);
    // The raised "2" has height 2 and starts where "m" ends; its baseline is 20 + 2 + 0.12 × 2 =
    // 22.24, and it ends a half cell of its own size later, at 13.
    const json* two = EntityWith(r, "TEXT", "text", "2");
    ASSERT_TRUE(two);
    ExpectPoint((*two)["insert"], 12, 22.24, "2"); // raised by half the height
    ExpectPoint((*two)["align_point"], 13, 22.24, "2");
    EXPECT_EQ((*two)["height"], 2.0);
    // An underlined text is its characters, one TEXT, and a line under them.
    const json* ab = EntityWith(r, "TEXT", "text", "AB");
    ASSERT_TRUE(ab);
    ExpectPoint((*ab)["align_point"], 14.5, 40.48, "AB");
    // The underline is the only LINE with a Continuous linetype, running from the text's start to
    // its stored end.
    const json* rule = EntityWith(r, "LINE", "linetype", "Continuous");
    ASSERT_TRUE(rule);
    ExpectPoint((*rule)["start"], 10, 40.24, "underline");
    ExpectPoint((*rule)["end"], 14.5, 40.24, "underline");
    // One group per coded text: the m^u2 pieces, and the underlined text with its line.
    ASSERT_EQ(r["groups"].size(), 2u);
    for (const json& group : r["groups"])
        EXPECT_EQ(group["description"], "Jw_cad text");
}

// A vertical face sets its text down a column: full-width characters
// upright, each in its cell, one-byte ones turned with the column.
TEST_F(DxfTarget, VerticalTextsStandUprightDownTheirColumn) {
    SKIP_WITHOUT_EZDXF();
    JwwBuilder b(700, StringMode::Unicode);
    b.add(TextAt("縦AB", "@ＭＳ 明朝", 0, 0));
    const fs::path source = dir_.write("vertical.jww", b.build());
    const fs::path out = dir_.path() / "out";
    ASSERT_EQ(
        convert({source.string(), "-o", out.string(), "--target", "dxf", "--dxf-units", "paper"})
            .exitCode,
        0);
    const json r = dump(out / "vertical.dxf");
    const json* upright = EntityWith(r, "TEXT", "text", "縦");
    ASSERT_TRUE(upright) << r["entities"].dump();
    // The glyph's top at the cell's start, its baseline 0.88 of the cell down.
    ExpectPoint((*upright)["insert"], 0, -3.52, "縦");
    // The upright full-width glyph fills the 4-wide cell, so it ends at x 4; its baseline is 0.88
    // × 4 = 3.52 below the column's top.
    ExpectPoint((*upright)["align_point"], 4, -3.52, "縦");
    EXPECT_EQ((*upright)["rotation"], 0.0);
    EXPECT_EQ((*upright)["style"], "ＭＳ 明朝"); // the upright face, without "@"
    // The one-byte characters are one TEXT turned 270 degrees, starting in the next cell at y -4
    // and running two half cells of 2 down to -8, 0.48 = 0.12 × 4 off the column's edge.
    const json* sideways = EntityWith(r, "TEXT", "text", "AB");
    ASSERT_TRUE(sideways);
    ExpectPoint((*sideways)["insert"], 0.48, -4, "AB");
    ExpectPoint((*sideways)["align_point"], 0.48, -8, "AB");
    EXPECT_EQ((*sideways)["rotation"], 270.0);
}

// Bold texts (by their type or "^!") take a style of the bold face, italic
// ones lean.
TEST_F(DxfTarget, BoldAndItalicTextsKeepTheirLook) {
    SKIP_WITHOUT_EZDXF();
    JwwBuilder b(700, StringMode::Unicode);
    Text bold = TextAt("太", "ＭＳ ゴシック", 0, 0);
    // Per this test, text type 20001 marks bold and 10001 italic.
    bold.textType = 20001;
    b.add(bold);
    Text italic = TextAt("斜", "ＭＳ ゴシック", 0, 10);
    italic.textType = 10001;
    b.add(italic);
    // Only the part after "^!" goes bold; "細" keeps the plain style.
    b.add(TextAt("細^!太", "ＭＳ ゴシック", 0, 20));
    const fs::path source = dir_.write("looks.jww", b.build());
    const fs::path out = dir_.path() / "out";
    ASSERT_EQ(convert({source.string(), "-o", out.string(), "--target", "dxf"}).exitCode, 0);
    expectClean(out / "looks.dxf");
    const json r = dump(out / "looks.dxf");
    const std::string boldStyle = "ＭＳ ゴシック Bold";
    ASSERT_TRUE(r["styles"].contains(boldStyle)) << r["styles"].dump();
    // Bold, and the Japanese character set (128) in the second byte.
    constexpr int64_t kBold = 0x2000000, kShiftJis = 128 << 8;
    EXPECT_EQ(r["styles"][boldStyle]["flags"], kBold | kShiftJis);
    EXPECT_EQ(r["styles"][boldStyle]["face"], "ＭＳ ゴシック");
    EXPECT_EQ(r["styles"]["ＭＳ ゴシック"]["flags"], kShiftJis);
    EXPECT_EQ((*EntityWith(r, "TEXT", "text", "太"))["style"], boldStyle);
    EXPECT_EQ((*EntityWith(r, "TEXT", "text", "細"))["style"], "ＭＳ ゴシック");
    const json* leaning = EntityWith(r, "TEXT", "text", "斜");
    ASSERT_TRUE(leaning);
    // Italic keeps the plain style and leans by a 15-degree oblique instead of taking a style of
    // its own.
    EXPECT_EQ((*leaning)["oblique"], 15.0);
    EXPECT_EQ((*leaning)["style"], "ＭＳ ゴシック");
}

// Appends value as four bytes, most significant first, as PNG's fields are stored.
void PutBe(std::vector<uint8_t>& out, uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The header of a PNG file of the given size, which is all that is read of it.
std::vector<uint8_t> PngHeader(uint32_t width, uint32_t height) {
    // The eight-byte PNG signature, then the IHDR chunk's length 13 and its type.
    std::vector<uint8_t> out = {0x89, 'P', 'N', 'G', 0x0D, 0x0A, 0x1A, 0x0A,
                                0,    0,   0,   13,  'I',  'H',  'D',  'R'};
    PutBe(out, width);
    PutBe(out, height);
    // Bit depth 8 and colour type 2, then zeros for the remaining header fields and the four bytes
    // after them.
    out.insert(out.end(), {8, 2, 0, 0, 0, 0, 0, 0, 0});
    return out;
}

// A bitmap of `width` x `height` pixels, 24 bits, all black.
std::vector<uint8_t> Bitmap(uint32_t width, uint32_t height) {
    // Rows are padded to a multiple of 4 bytes: width 4 gives 12-byte rows, so a 4 × 2 bitmap has
    // 24 pixel bytes and a file size of 54 + 24 = 78.
    const uint32_t row = (width * 3 + 3) / 4 * 4, pixels = row * height;
    std::vector<uint8_t> out = {'B', 'M'};
    auto le = [&out](uint32_t value, int bytes) {
        for (int i = 0; i < bytes; ++i)
            out.push_back(static_cast<uint8_t>(value >> (8 * i)));
    };
    // A 14-byte file header of size, reserved and pixel offset 54, then the 40-byte info header.
    le(54 + pixels, 4), le(0, 4), le(54, 4), le(40, 4), le(width, 4), le(height, 4);
    le(1, 2), le(24, 2), le(0, 4), le(pixels, 4), le(2835, 4), le(2835, 4), le(0, 4), le(0, 4);
    // The pixel bytes are all zero, so every pixel is black.
    out.resize(out.size() + pixels);
    return out;
}

// Picture texts become IMAGEs of their files beside the DXF, at the size
// and angle the text gives; a picture whose file is nowhere stays the
// frame the render draws.
TEST_F(DxfTarget, PicturesBecomeImagesOfTheirFiles) {
    SKIP_WITHOUT_EZDXF();
    JwwBuilder b(700);
    Text bound = TextAt("^@BM%temp%site.bmp,100,50", "font", 10, 20);
    b.add(bound);
    Text beside = TextAt("^@BMc:\\jww\\photo.png,30,20", "font", 200, 0);
    beside.angle = 30;
    b.add(beside);
    b.add(TextAt("^@BMgone.jpg,10,10", "font", 300, 0));
    // The bitmap is embedded in the drawing under the name the first picture text refers to.
    b.addImage("site.bmp", Bitmap(4, 2));
    const fs::path source = dir_.write("pictures.jww", b.build());
    // photo.png lies beside the source, not at the drive path the text names.
    dir_.write("photo.png", PngHeader(40, 20));
    const fs::path out = dir_.path() / "out";
    ASSERT_EQ(
        convert({source.string(), "-o", out.string(), "--target", "dxf", "--dxf-units", "paper"})
            .exitCode,
        0);
    expectClean(out / "pictures.dxf");
    const json r = dump(out / "pictures.dxf");

    const json* site = EntityWith(r, "IMAGE", "file", "site.bmp");
    ASSERT_TRUE(site) << r["entities"].dump();
    EXPECT_TRUE(fs::is_regular_file(out / "site.bmp")); // extracted beside the DXF
    ExpectPoint((*site)["insert"], 10, 20, "site");
    // 100 × 50 over 4 × 2 pixels makes each pixel 25 by 25.
    ExpectPoint((*site)["u_pixel"], 25, 0, "site");
    ExpectPoint((*site)["v_pixel"], 0, 25, "site");
    EXPECT_EQ((*site)["image_size"], json::array({4.0, 2.0}));

    // Beside the source, named from the DXF's folder.
    const json* photo = EntityWith(r, "IMAGE", "file", "../photo.png");
    ASSERT_TRUE(photo) << r["image_files"].dump();
    const double c = std::cos(std::numbers::pi / 6), s = std::sin(std::numbers::pi / 6);
    ExpectPoint((*photo)["insert"], 200, 0, "photo");
    // 30 wide over 40 pixels gives 0.75 per pixel along the 30-degree direction; 20 high over 20
    // pixels gives 1 across it.
    ExpectPoint((*photo)["u_pixel"], 0.75 * c, 0.75 * s, "photo");
    ExpectPoint((*photo)["v_pixel"], -s, c, "photo");
    EXPECT_EQ((*photo)["file_size"], json::array({40.0, 20.0}));

    // A picture with no file anywhere keeps its name as a TEXT and is drawn with its frame; the
    // test expects six LINEs in the whole DXF.
    EXPECT_TRUE(EntityWith(r, "TEXT", "text", "gone.jpg"));
    size_t frameLines = 0;
    for (const json& e : r["entities"])
        frameLines += e["type"] == "LINE";
    EXPECT_EQ(frameLines, 6u);
    // image_files lists each referenced file once, sorted, with the photo named relative to the
    // DXF's folder.
    EXPECT_EQ(r["image_files"], json::array({"../photo.png", "site.bmp"}));
}

} // namespace
} // namespace torvane::testing
