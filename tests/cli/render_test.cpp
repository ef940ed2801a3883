// SPDX-License-Identifier: MIT
// `torvane-cli render` and `convert --verify`.
#include "CliRunner.h"
#include "cli/SvgRaster.h"
#include "cli/VisualCheck.h"

#include "formats/jww/Jww.h"
#include "support/DrawingBuilder.h"
#include "support/MessageChecks.h"
#include "support/TempDir.h"

#include <nlohmann/json.hpp>

#include <gtest/gtest.h>

#include <cstdio>
#include <regex>

namespace torvane::testing {
namespace {

namespace fs = std::filesystem;

// Returns the file's raw bytes as a string, which suits SVG, PNG and PDF alike.
std::string ReadText(const fs::path& path) {
    const std::vector<uint8_t> bytes = ReadFile(path);
    return {bytes.begin(), bytes.end()};
}

// Reads four bytes with the most significant one first, as PNG stores its header fields. It does
// no bounds checking, so callers check the length first.
uint32_t BigEndian32(const std::string& bytes, size_t at) {
    uint32_t v = 0;
    for (size_t i = 0; i < 4; ++i)
        v = (v << 8) | static_cast<unsigned char>(bytes[at + i]);
    return v;
}

// An A4 drawing: a frame, a circle and a Japanese text.
std::vector<uint8_t> SmallDrawing(double offset = 0) {
    // Version 700 with paperSize 4, which the tests below treat as an A4 sheet of 297 by 210 mm.
    // Every layer group and layer has state 2. The offset moves every x coordinate, so two
    // drawings that differ only in position can be compared.
    JwwBuilder b(700);
    b.header.values.paperSize = 4;
    for (LayerGroup& g : b.header.layerGroups)
        g.state = 2;
    for (Layer& l : b.header.layers)
        l.state = 2;
    EntityAttributes a;
    a.lineType = 1;
    a.lineColor = 2;
    b.add(Line{a, -100 + offset, -60, 100 + offset, -60});
    b.add(Line{a, 100 + offset, -60, 100 + offset, 60});
    b.add(Arc{a, offset, 0, 40, 0, 6.5, 0, 1, 1});
    Text t;
    t.common = a;
    t.startX = -80 + offset, t.startY = 70, t.width = 5, t.height = 5;
    t.fontName = "\x82\x6c\x82\x72 \x83\x53\x83\x56\x83\x62\x83\x4e";
    t.text = "\x90\x7d\x96\xca"; // 図面
    b.add(t);
    return b.build();
}

// Writes plan.jww into a fresh temporary folder for each test. render() runs render on it with -o
// and any extra arguments after those.
class RenderCommand : public ::testing::Test {
protected:
    void SetUp() override { drawing_ = dir_.write("plan.jww", SmallDrawing()); }
    CliResult render(const std::string& output, std::vector<std::string> extra = {}) {
        std::vector<std::string> args = {"render", drawing_.string(), "-o", output};
        args.insert(args.end(), extra.begin(), extra.end());
        return RunCli(args);
    }
    TempDir dir_;
    fs::path drawing_;
};

TEST_F(RenderCommand, WritesAnSvgThatParses) {
    const fs::path out = dir_.path() / "plan.svg";
    const CliResult r = render(out.string());
    ASSERT_EQ(r.exitCode, 0) << r.out;
    const std::string svg = ReadText(out);
    messages::Message error = messages::SystemError(0);
    EXPECT_TRUE(cli::IsValidSvg(svg, error)) << error;
    // The sheet is given in millimetres as landscape A4.
    EXPECT_NE(svg.find("width=\"297mm\" height=\"210mm\""), std::string::npos);
    // Each character of the text is a glyph of its own.
    EXPECT_NE(svg.find(">図</text><text x=\"5\">面</text>"), std::string::npos);
}

// The upper-case .PNG extension must still select PNG. The signature's bytes 1 to 3 read PNG, and
// IHDR holds the width at 16 and the height at 20. At width 594 the height is 594 * 210 / 297 =
// 420.
TEST_F(RenderCommand, WritesAPngOfTheAskedWidth) {
    const fs::path out = dir_.path() / "plan.PNG";
    ASSERT_EQ(render(out.string(), {"--width", "594", "--monochrome"}).exitCode, 0);
    const std::string png = ReadText(out);
    ASSERT_GT(png.size(), 24u);
    EXPECT_EQ(png.substr(1, 3), "PNG");
    EXPECT_EQ(BigEndian32(png, 16), 594u); // IHDR width
    EXPECT_EQ(BigEndian32(png, 20), 420u); // height for the A4 sheet's proportions
}

// MediaBox is in points: 297 mm * 72 / 25.4 ≈ 841.9 and 210 mm ≈ 595.3, within half a point.
TEST_F(RenderCommand, WritesAPdfPageOfThePaperSize) {
    const fs::path out = dir_.path() / "plan.pdf";
    ASSERT_EQ(render(out.string()).exitCode, 0);
    const std::string pdf = ReadText(out);
    EXPECT_EQ(pdf.rfind("%PDF-", 0), 0u);
    std::smatch box;
    ASSERT_TRUE(
        std::regex_search(pdf, box, std::regex(R"(/MediaBox \[ ?0 0 ([0-9.]+) ([0-9.]+) ?\])")));
    EXPECT_NEAR(std::stod(box[1]), 297 * 72 / 25.4, 0.5);
    EXPECT_NEAR(std::stod(box[2]), 210 * 72 / 25.4, 0.5);
}

// An unknown extension exits with 2 and writes nothing, and so does a width of 0. A two-byte file
// that is no drawing exits with 1 and still leaves no output.
TEST_F(RenderCommand, RefusesBadOutputsAndInputs) {
    const CliResult unknown = render((dir_.path() / "plan.gif").string());
    EXPECT_EQ(unknown.exitCode, 2);
    EXPECT_FALSE(fs::exists(dir_.path() / "plan.gif"));

    const fs::path notes = dir_.write("notes.jww", std::vector<uint8_t>{'n', 'o'});
    const CliResult wrong =
        RunCli({"render", notes.string(), "-o", (dir_.path() / "n.png").string()});
    EXPECT_EQ(wrong.exitCode, 1);
    EXPECT_FALSE(fs::exists(dir_.path() / "n.png"));

    const CliResult wide = render((dir_.path() / "w.png").string(), {"--width", "0"});
    EXPECT_EQ(wide.exitCode, 2);
}

// With its last 10 bytes cut, the drawing still yields an SVG of what was read, but the exit code
// is 1.
TEST_F(RenderCommand, DrawsWhatATruncatedDrawingHoldsAndSaysSo) {
    std::vector<uint8_t> bytes = SmallDrawing();
    bytes.resize(bytes.size() - 10);
    const fs::path cut = dir_.write("cut.jww", bytes);
    const fs::path out = dir_.path() / "cut.svg";
    const CliResult r = RunCli({"render", cut.string(), "-o", out.string()});
    EXPECT_EQ(r.exitCode, 1);
    EXPECT_TRUE(fs::exists(out));
}

// A text of pen 1 on layer 0-0, 5 mm high, of `type` (1 plain, 10001 italic,
// 20001 bold) in `face`.
Text TextAt(std::string content, std::string face, double y, int32_t type = 1) {
    Text t;
    t.common.lineColor = 1;
    t.common.lineType = 1;
    t.startX = t.endX = -100;
    t.startY = t.endY = y;
    t.textType = type;
    t.width = t.height = 5;
    t.fontName = std::move(face);
    t.text = std::move(content);
    return t;
}

// The raster module draws with a font configuration of the IPA fonts alone
// where they hold every character; with the system's configuration (which
// naming it in FONTCONFIG_FILE makes the module load) every pixel is the
// same: the same glyphs, NEC and IBM extensions of CP932 among them, and bold
// and italic made up alike.
TEST(RenderFonts, DrawTheSamePixelsAsWithTheSystemsFontConfiguration) {
    // Without a system font configuration there is nothing to compare with, so the test skips.
    const fs::path systemConfiguration = "/etc/fonts/fonts.conf";
    if (!fs::exists(systemConfiguration))
        GTEST_SKIP() << "no " << systemConfiguration;
    // Mixes kanji, Latin letters, symbols and characters from the extended CP932 rows that the
    // comment above names.
    const std::string text = "図面 Plan ①±№ 髙﨑㈱";
    // Unicode string mode stores these UTF-8 texts as they are written here.
    JwwBuilder b(700, StringMode::Unicode);
    b.header.values.paperSize = 4;
    for (LayerGroup& g : b.header.layerGroups)
        g.state = 2;
    for (Layer& l : b.header.layers)
        l.state = 2;
    b.add(TextAt(text, "ＭＳ ゴシック", 60));
    b.add(TextAt(text, "ＭＳ 明朝", 50));
    b.add(TextAt(text, "ＭＳ ゴシック", 40, 20001));
    b.add(TextAt(text, "ＭＳ 明朝", 30, 10001));
    TempDir dir;
    const fs::path drawing = dir.write("texts.jww", b.build());
    // Renders a 1200-wide PNG with the given environment entries and returns its bytes. Because
    // the files are compared byte for byte, any pixel that differs fails the test.
    const auto render = [&](const std::string& name, std::vector<std::string> environment) {
        const fs::path out = dir.path() / name;
        const CliResult r = RunCliWith(
            {{"render", drawing.string(), "-o", out.string(), "--width", "1200"}, environment});
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return ReadText(out);
    };
    const std::string ipa = render("ipa.png", {});
    const std::string system =
        render("system.png", {"FONTCONFIG_FILE=" + systemConfiguration.string()});
    EXPECT_FALSE(ipa.empty());
    EXPECT_TRUE(ipa == system) << "the pictures differ";
}

// Runs convert with --verify to target 6.00, using a settings file and an output folder inside the
// temporary folder. json adds --json before the sources.
class VerifyConversion : public ::testing::Test {
protected:
    CliResult convert(const std::vector<std::string>& sources, bool json = false) {
        std::vector<std::string> args = {"convert",    "--verify",
                                         "--target",   "6.00",
                                         "--settings", (dir_.path() / "t.ini").string(),
                                         "-o",         (dir_.path() / "out").string()};
        if (json)
            args.push_back("--json");
        args.insert(args.end(), sources.begin(), sources.end());
        return RunCli(args);
    }
    TempDir dir_;
};

TEST_F(VerifyConversion, ReportsNoDifferenceForAFaithfulConversion) {
    const fs::path source = dir_.makeFolder("src") / "plan.jww";
    WriteFile(source, SmallDrawing());
    CliResult text = convert({source.string()});
    EXPECT_EQ(text.exitCode, 0) << text.out;
    // The plain-text report states the share of drawn pixels that differ.
    EXPECT_NE(text.out.find("visual check: 0.00% of the drawn pixels differ"), std::string::npos)
        << text.out;

    CliResult json = convert({source.string()}, true);
    // Only the first line, the drawing's own report, is parsed.
    const nlohmann::json line = nlohmann::json::parse(json.out.substr(0, json.out.find('\n')));
    EXPECT_EQ(line["visual_check"]["differing_share"], 0.0);
    EXPECT_EQ(line["visual_check"]["warning"], false);
}

// Calls the check directly. A copy moved 3 units along x must exceed kVisualCheckThreshold and
// warn. A file checked against itself must give 0 and no warning. A target that is missing is not
// compared, yet still warns.
TEST_F(VerifyConversion, MeasuresAWrittenDrawingWhoseGeometryMoved) {
    const fs::path source = dir_.write("plan.jww", SmallDrawing());
    const fs::path moved = dir_.write("moved.jww", SmallDrawing(3));
    const cli::VisualCheck check = cli::CheckConversionVisually(source, moved);
    ASSERT_TRUE(check.compared) << check.error;
    EXPECT_GT(check.differingShare, cli::kVisualCheckThreshold);
    EXPECT_TRUE(check.warns());

    const cli::VisualCheck same = cli::CheckConversionVisually(source, source);
    EXPECT_EQ(same.differingShare, 0.0);
    EXPECT_FALSE(same.warns());

    const cli::VisualCheck missing = cli::CheckConversionVisually(source, dir_.path() / "none.jww");
    EXPECT_FALSE(missing.compared);
    EXPECT_TRUE(missing.warns());
}

// Converts the whole samples tree recursively. Every per-file line must report a differing share
// of 0, and the summary line must count no warnings.
TEST_F(VerifyConversion, FindsEverySampleUnchangedAt600) {
    const fs::path samples = TORVANE_SAMPLES_DIR;
    if (!fs::is_directory(samples))
        GTEST_SKIP() << "no samples at " << samples;
    CliResult r = RunCli({"convert", "--verify", "--json", "-r", "--target", "6.00", "--settings",
                          (dir_.path() / "t.ini").string(), "-o", (dir_.path() / "out").string(),
                          samples.string()});
    EXPECT_EQ(r.exitCode, 0) << r.out;
    size_t files = 0;
    std::istringstream lines(r.out);
    for (std::string line; std::getline(lines, line);) {
        const nlohmann::json j = nlohmann::json::parse(line);
        if (j.contains("summary")) {
            EXPECT_EQ(j["visual_check_warnings"], 0);
            continue;
        }
        EXPECT_EQ(j["visual_check"]["differing_share"], 0.0) << j["source"];
        ++files;
    }
    // At least one sample must have been checked, so an empty tree cannot pass.
    EXPECT_GT(files, 0u);
}

} // namespace
} // namespace torvane::testing
