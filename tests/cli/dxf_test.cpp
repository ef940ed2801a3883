// SPDX-License-Identifier: MIT
// `convert --target dxf`: the files it writes read strictly and audit
// cleanly in an independent reader (ezdxf), hold what the drawing holds,
// and draw as the render draws the source.
#include "CliRunner.h"

#include "support/DrawingBuilder.h"
#include "support/JwsBuilder.h"
#include "support/SampleEntities.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <sstream>
#include <sys/wait.h>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;
using nlohmann::json;

const fs::path kScripts = fs::path(TORVANE_SOURCE_DIR) / "tests" / "dxf";
constexpr int kSkipped = 77;

struct ScriptResult {
    int status = -1;
    std::string out;
};

// Runs one of the Python checks with Debian's interpreter, which has ezdxf.
ScriptResult RunScript(const std::string& script, const std::vector<std::string>& args) {
    std::string command = "/usr/bin/python3 '" + (kScripts / script).string() + "'";
    for (const std::string& arg : args)
        command += " '" + arg + "'";
    ScriptResult result;
    FILE* pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (!pipe)
        return result;
    char buffer[4096];
    size_t n = 0;
    while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0)
        result.out.append(buffer, n);
    const int status = ::pclose(pipe);
    result.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return result;
}

bool EzdxfPresent() {
    static const bool present = RunScript("check_dxf.py", {}).status != kSkipped;
    return present;
}

#define SKIP_WITHOUT_EZDXF()                                                                       \
    if (!EzdxfPresent())                                                                           \
    GTEST_SKIP() << "ezdxf is not installed (Debian package python3-ezdxf)"

class DxfTarget : public ::testing::Test {
protected:
    CliResult convert(std::vector<std::string> args) {
        args.insert(args.begin(), {"convert", "--settings", (dir_.path() / "none.ini").string()});
        return RunCli(args);
    }

    json dump(const fs::path& dxf) {
        const ScriptResult r = RunScript("dump_dxf.py", {dxf.string()});
        EXPECT_EQ(r.status, 0) << r.out;
        return json::parse(r.out);
    }

    void expectClean(const fs::path& dxf) {
        const ScriptResult r = RunScript("check_dxf.py", {dxf.string()});
        EXPECT_EQ(r.status, 0) << r.out;
    }

    TempDir dir_;
};

// A drawing with every kind of entity, a block, a scaled layer group and
// named, hidden and locked layers.
std::vector<uint8_t> EveryKindDrawing() {
    JwwBuilder b(700);
    b.header.layerGroups[0].scale = 100;
    b.header.layerGroups[0].state = 2;
    b.header.layerGroups[1].scale = 20;
    b.header.layerGroups[1].state = 2;
    b.header.layers[0].name = "\x92\xca\x82\xe8\x90\x63"; // 通り芯
    b.header.layers[0].state = 2;
    b.header.layers[1].state = 0; // hidden
    b.header.layers[1].name = "hidden";
    b.header.layers[2].protection = 1;
    b.header.layers[2].name = "locked";
    b.header.layers[2].state = 2;
    EntityStore every = MakeEveryKind(3);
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

TEST_F(DxfTarget, WritesNameDotDxfWithTheConversionsJsonLine) {
    const fs::path source = dir_.write("plan.jww", EveryKindDrawing());
    const fs::path out = dir_.path() / "out";
    CliResult r = convert({source.string(), "-o", out.string(), "--target", "dxf", "--json"});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    std::istringstream lines(r.out);
    std::string first;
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
    EXPECT_EQ(results, (std::vector<std::string>{"converted", "failed", "skipped"}));
}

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

    EXPECT_EQ(r["insunits"], 4);
    std::map<std::string, json> layers;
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
    EXPECT_EQ(lineFrom(r, "0-0 通り芯")["start"], json::array({100.0, 200.0}));
    EXPECT_EQ(lineFrom(r, "1-0")["end"], json::array({60.0, 80.0}));
    EXPECT_EQ(lineFrom(p, "1-0")["end"], json::array({3.0, 4.0}));

    // Texts come back as they were written, and "%%" does not turn into a code.
    bool found = false;
    for (const json& e : r["entities"])
        if (e["type"] == "TEXT" && e["text"] == "表示 %%%%d 50%") {
            found = true;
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
    const fs::path samples = TORVANE_SAMPLES_DIR;
    if (!fs::is_directory(samples))
        GTEST_SKIP() << "no sample drawings at " << samples;
    std::vector<fs::path> drawings;
    for (const auto& entry : fs::recursive_directory_iterator(samples))
        if (entry.path().extension() == ".jww" || entry.path().extension() == ".jws")
            drawings.push_back(entry.path());
    ASSERT_FALSE(drawings.empty());
    for (const fs::path& drawing : drawings) {
        const fs::path out = dir_.path() / drawing.parent_path().filename();
        const CliResult r = convert(
            {drawing.string(), "-o", out.string(), "--target", "dxf", "--dxf-units", "paper"});
        ASSERT_EQ(r.exitCode, 0) << drawing << r.err;
        fs::path dxf = out / drawing.filename();
        dxf.replace_extension(".dxf");
        expectClean(dxf);
        const ScriptResult compared =
            RunScript("compare_geometry.py", {TORVANE_CLI_PATH, drawing.string(), dxf.string()});
        EXPECT_EQ(compared.status, 0) << compared.out;
    }
}

} // namespace
} // namespace torvane::testing
